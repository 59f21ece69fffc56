-- Clubs and their booking periods.

CREATE TABLE vereinsstamm (
  id integer NOT NULL,
  vereinsnummer integer,
  periode integer,
  vereinsname text,
  begin_wj text,
  ende_wj text,
  vereinsart_id integer,
  anzahl_ver_bereiche integer,
  ust_an_aus integer,
  sort_finkto_dat_bel_eing integer,
  belegnr_auto_manuell integer,
  hilfe_An_aus integer,
  version_datum TEXT,
  erstell_zeit text,
  erstell_user text,
  aender_zeit text,
  aender_user text,
  vorschl_pflicht_i integer,
  vorschl_pflicht_v integer,
  vorschl_pflicht_w integer,
  vorschl_pflicht_z integer,
  pauschalierung integer,
  ktoplan_alt_o_ausg_klassen integer,
  server_version integer,
  datum_info_von_bis text,
  nur_offline_ja_nein text,
  -- Issuer of the period's donation receipts.
  sp_aussteller_organisation text,
  sp_aussteller_name text,
  sp_aussteller_strasse text,
  sp_aussteller_plz text,
  sp_aussteller_ort text,
  sp_foerdergrund_text text,
  sp_finanzamt text,
  sp_steuernummer text,
  sp_datum_beschein text,
  sp_veranlagungszeitraum text,
  sp_bestaetigung_text text,
  CONSTRAINT pk_vereinsstamm PRIMARY KEY (id)
);
CREATE INDEX ix_vereinsstamm_vereinsnummer ON vereinsstamm (vereinsnummer, periode);

-- One row per club: where its data are kept and the version of its donors.
-- abschluss_ungesendet: when this workstation last ended a writing run of the
-- online club that could not bring all its changes to the server (its write
-- lock stayed here), "yyyy-MM-dd HH:mm"; null otherwise.
-- spender_ungesendet: 1 while this workstation has taken the donors for
-- writing (with a period) and has not sent them to the server since; a
-- save may send the period and stop before the donors.
-- spender_gesendet_version, spender_gesendet_pruefsumme: the version number
-- under which this workstation last sent the donors, and a digest of what
-- it sent (gesendete_perioden says why).
-- spender_abgeglichen_version, spender_abgeglichen_pruefsumme,
-- spender_geschrieben: the donors' version number and digest when they last
-- equalled the server's, and whether they were taken for writing here
-- since (abgeglichene_perioden says why).
-- spender_rueckladung_nutzer, spender_rueckladung_zeitpunkt,
-- spender_rueckladung_version: a restore of the donors from a backup here
-- whose upload is still to come, and the version its note in the server's
-- history names (ungemeldete_rueckladungen says why).
CREATE TABLE vereine (
  vereinsnummer integer NOT NULL,
  offline_online text,
  schluessel text,
  version_spender integer,
  abschluss_ungesendet text,
  spender_ungesendet integer,
  spender_gesendet_version integer,
  spender_gesendet_pruefsumme text,
  spender_abgeglichen_version integer,
  spender_abgeglichen_pruefsumme text,
  spender_geschrieben integer,
  spender_rueckladung_nutzer text,
  spender_rueckladung_zeitpunkt text,
  spender_rueckladung_version integer,
  CONSTRAINT pk_vereine PRIMARY KEY (vereinsnummer)
);

-- The periods of an online club that this workstation took for writing and
-- has not sent to the server since, with the server's version number they
-- were taken at. Beside vereinsstamm rather than in it, so that neither a
-- backup nor a blob on the server carries one workstation's mark to another.
CREATE TABLE ungesendete_perioden (
  vereinsstamm_id integer NOT NULL,
  genommen_version integer,
  CONSTRAINT pk_ungesendete_perioden PRIMARY KEY (vereinsstamm_id)
);

-- The version number under which this workstation last sent a period to
-- the server, and a digest of the period's data as sent. While the server
-- still holds that version, data here that no longer match the digest were
-- changed since, whatever the version numbers say: a save cut off after
-- its data went up leaves the numbers equal while the write lock and the
-- period stay open here.
CREATE TABLE gesendete_perioden (
  vereinsstamm_id integer NOT NULL,
  version integer,
  pruefsumme text,
  CONSTRAINT pk_gesendete_perioden PRIMARY KEY (vereinsstamm_id)
);

-- The server's version number that a period here last equalled, downloaded
-- here or sent from here and published, with a digest of the period's data
-- at that moment, and whether this workstation took the period for writing
-- since (1 from the taking until a writing run ends with all of it on the
-- server, or a download replaces it). Only such a period can hold changes
-- of this workstation's own: those where the data no longer match the
-- digest. Other data lose nothing to a newer version of the server that
-- merely follows the one they equalled (a forced reset publishes the newest
-- data anew). The local version number cannot tell: taking a period for
-- writing and the reset raise the numbers.
CREATE TABLE abgeglichene_perioden (
  vereinsstamm_id integer NOT NULL,
  version integer,
  pruefsumme text,
  geschrieben integer,
  CONSTRAINT pk_abgeglichene_perioden PRIMARY KEY (vereinsstamm_id)
);

-- The periods of an online club restored here from a backup whose upload
-- is still to come: who restored it and when ("yyyy-MM-dd hh:mm:ss"), and
-- the version number that its note in the server's history ("Datensicherung
-- zurückgeladen") names, null while none is known to be there. Another
-- workstation learns only from that note that the restored data took back
-- what it had: without it they pass for an ordinary newer version and
-- replace its data quietly. So the upload goes only once the note names its
-- version; the row goes with the upload, or with the period's data when a
-- download replaces them.
CREATE TABLE ungemeldete_rueckladungen (
  vereinsstamm_id integer NOT NULL,
  nutzer text,
  zeitpunkt text,
  version integer,
  CONSTRAINT pk_ungemeldete_rueckladungen PRIMARY KEY (vereinsstamm_id)
);

-- Local users of a club. No key to vereine: the users of a new club are
-- written before its club row.
CREATE TABLE nutzer (
  id integer NOT NULL,
  zaehler integer NOT NULL,
  vereinsnummer integer NOT NULL,
  nutzer text NOT NULL,
  passwort text,
  CONSTRAINT pk_nutzer PRIMARY KEY (id)
);
CREATE INDEX ix_nutzer_verein ON nutzer (vereinsnummer, zaehler);
