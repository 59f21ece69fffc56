-- Fixed assets: one master record per asset and club period, and the
-- events on it (the engine row id "rowid" is the handle of a single row).

CREATE TABLE anlagenstammsatz (
  vereinsstamm_id integer NOT NULL,
  id integer NOT NULL,
  anlagennummer integer NOT NULL,
  anlagenklasser_id integer,
  bezeichnung1 text,
  bezeichnung2 text,
  anschaffungsdatum text,
  datum_afa_begin text,
  afa_jahre integer,
  afa_prozent real,
  afa_man_auto_keine integer,
  nutzung_proz_i real,
  nutzung_proz_v real,
  nutzung_proz_z real,
  nutzung_proz_w real,
  abgang_ja_nein integer,
  geloescht_satz integer,
  erstell_zeit text,
  erstell_user text,
  CONSTRAINT pk_anlagenstammsatz PRIMARY KEY (id),
  CONSTRAINT fk_anlagenstammsatz_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_anlagenstammsatz_klasse FOREIGN KEY (anlagenklasser_id) REFERENCES anlagenklassen (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_anlagenstammsatz_periode ON anlagenstammsatz (vereinsstamm_id, anlagennummer);

CREATE TABLE anlagenbuchungen (
  vereinsstamm_id integer NOT NULL,
  anlagenstammsatz_id integer NOT NULL,
  buchungsdatum text,
  buchungsart text,
  reihenfolge integer,
  wert_anschaffung real,
  wert_wj_begin real,
  wert_zugang real,
  wert_umbuchung real,
  wert_afa_normal real,
  wert_afa_normal_ungerundet real,
  wert_afa_sonder real,
  wert_abgang real,
  wert_wj_ende real,
  wert_zugang_mit_umb real,
  wert_abgang_mit_umb real,
  wert_afa_normal_i real,
  wert_afa_normal_v real,
  wert_afa_normal_z real,
  wert_afa_normal_w real,
  wert_afa_sonder_i real,
  wert_afa_sonder_v real,
  wert_afa_sonder_z real,
  wert_afa_sonder_w real,
  wert_abgang_i real,
  wert_abgang_v real,
  wert_abgang_z real,
  wert_abgang_w real,
  umbuchungs_id integer,
  buchungen_id integer,
  manuell_zaehler_verein_per integer,
  bemerkung text,
  erstell_zeit text,
  erstell_user text,
  loesch_zeit text,
  loesch_user text,
  geloescht integer NOT NULL,
  CONSTRAINT fk_anlagenbuchungen_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_anlagenbuchungen_anlage FOREIGN KEY (anlagenstammsatz_id) REFERENCES anlagenstammsatz (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_anlagenbuchungen_periode ON anlagenbuchungen (vereinsstamm_id, geloescht);
CREATE INDEX ix_anlagenbuchungen_anlage ON anlagenbuchungen (anlagenstammsatz_id, buchungsdatum, reihenfolge);

-- Superseded versions of asset master records; id repeats, one row per version.
CREATE TABLE anlagenstammsatz_historie (
  vereinsstamm_id integer NOT NULL,
  anlagennummer integer,
  id integer,
  bezeichnung1 text,
  bezeichnung2 text,
  abgang_ja_nein integer,
  geloescht_satz integer,
  anlagenklasser_id integer,
  anschaffungsdatum text,
  datum_afa_begin text,
  afa_jahre integer,
  afa_prozent real,
  afa_man_auto_keine integer,
  nutzung_proz_i real,
  nutzung_proz_v real,
  nutzung_proz_z real,
  nutzung_proz_w real,
  erstell_zeit text,
  erstell_user text,
  loesch_zeit text,
  loesch_user text,
  CONSTRAINT fk_anlagenstammsatz_historie_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_anlagenstammsatz_historie_periode ON anlagenstammsatz_historie (vereinsstamm_id, anlagennummer);
