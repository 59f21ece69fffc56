-- Chart of accounts, bookings and per-period settings.

CREATE TABLE ktoplan (
  vereinsstamm_id integer NOT NULL,
  ktonummer integer NOT NULL,
  id integer NOT NULL,
  ktobezeichnung text NOT NULL,
  kontenklassen_id integer,
  eigener_plan integer NOT NULL,
  gesperrt integer NOT NULL,
  status_finkto TEXT,
  aenderbar integer NOT NULL,
  manuel_bebuchbar integer NOT NULL,
  prozent_i real,
  prozent_v real,
  prozent_z real,
  prozent_w real,
  iban_bankverknuepfung text,
  bank_anmeld_1 TEXT,
  bank_anmeld_2 TEXT,
  bank_anmeld_3 TEXT,
  datev_kennz text,
  afa_aktiv INTEGER,
  meldung text,
  sonderfunktion text,
  ust_mwstschluessel_id integer,
  vst_mwstschluessel_id integer,
  einn_euerschluessel_id integer,
  ausg_euerschluessel_id INTEGER,
  tmp_klassen_bez2 TEXT,
  tmp_klassen_bez1 TEXT,
  tmp_finanzkto INTEGER,
  erstell_zeit text NOT NULL,
  erstell_user text NOT NULL,
  CONSTRAINT pk_ktoplan PRIMARY KEY (id),
  CONSTRAINT fk_ktoplan_ausg_euer FOREIGN KEY (ausg_euerschluessel_id) REFERENCES euerschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_vst FOREIGN KEY (vst_mwstschluessel_id) REFERENCES mwstschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_klasse FOREIGN KEY (kontenklassen_id) REFERENCES kontenklassen (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_einn_euer FOREIGN KEY (einn_euerschluessel_id) REFERENCES euerschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_ust FOREIGN KEY (ust_mwstschluessel_id) REFERENCES mwstschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_ktoplan_periode ON ktoplan (vereinsstamm_id, ktonummer);

CREATE TABLE buchungen (
  vereinsstamm_id integer NOT NULL,
  zaehler_verein_per integer NOT NULL,
  id integer NOT NULL,
  belegnummer integer,
  datum text NOT NULL,
  betrag_eingabe real NOT NULL,
  finkto_ktoplan_id integer NOT NULL,
  gegenkto_ktoplan_id integer NOT NULL,
  bemerkung text,
  prozent_i real,
  prozent_v real,
  prozent_z real,
  prozent_w real,
  mwst_beruecks_i integer,
  mwst_beruecks_v integer,
  mwst_beruecks_z integer,
  mwst_beruecks_w integer,
  mwst_prozent real,
  mwst_betrag real,
  mwstschluessel_id integer,
  ust_bemess_mwstkennzahlen_id integer,
  ust_bemess_wert real,
  ust_steuer_mwstkennzahlen_id integer,
  ust_steuer_wert real,
  vst_steuer_mwstlennzahlen_id integer,
  vst_steuer_wert real,
  bank_man_uebern integer NOT NULL,
  splitt_referenz integer,
  splitt_reihenfolge integer,
  finkto_referenz integer,
  betrag_gesamt_linie real,
  kst1proz real,
  kst1_id integer,
  kst2proz real,
  kst2_id integer,
  kst3proz real,
  kst3_id integer,
  kst4proz real,
  kst4_id integer,
  kst5proz real,
  kst5_id integer,
  kst_zuordnung_prozent real,
  erstell_zeit text NOT NULL,
  erstell_user text NOT NULL,
  aender_zeit text,
  aender_user text,
  festschr_zeit text,
  festschr_user integer,
  geloescht integer NOT NULL,
  loesch_zeit text,
  loesch_user text,
  brutto_netto integer,
  multiplikator_ust integer,
  ust_0_bereich_100 integer,
  mwst_einnahme_ausgabe integer,
  haupt_sort_kennz integer DEFAULT 10,
  art text NOT NULL,
  CONSTRAINT pk_buchungen PRIMARY KEY (id),
  CONSTRAINT fk_buchungen_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_buchungen_finkto FOREIGN KEY (finkto_ktoplan_id) REFERENCES ktoplan (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_buchungen_gegenkto FOREIGN KEY (gegenkto_ktoplan_id) REFERENCES ktoplan (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
-- A period's bookings in the order they were entered; the evaluations find
-- a period's live bookings of a kind without reading the rows themselves.
CREATE INDEX ix_buchungen_periode ON buchungen (vereinsstamm_id, zaehler_verein_per, id, geloescht, art);
CREATE INDEX ix_buchungen_finkto ON buchungen (finkto_ktoplan_id, datum);
-- The account's lines in the booking list's two orders: the last line is
-- found without reading the others.
CREATE INDEX ix_buchungen_finkto_datum ON buchungen (finkto_ktoplan_id, haupt_sort_kennz, datum, belegnummer, id);
CREATE INDEX ix_buchungen_finkto_beleg ON buchungen (finkto_ktoplan_id, haupt_sort_kennz, belegnummer, datum, id);
CREATE INDEX ix_buchungen_gegenkto ON buchungen (gegenkto_ktoplan_id);

CREATE TABLE ab_anl_buchungen (
  vereinsnummer_v1 integer,
  per_id_v1 integer,
  anl_buch_id integer,
  anl_festschr_id integer,
  anl_buchungs_dat text,
  anl_num_as1 integer,
  buchungsart text,
  wert_wj_begin real,
  wert_anschaffung real,
  wert_zugang real,
  wert_afa_normal real,
  wert_afa_sonder real,
  wert_abgang real,
  wert_wj_ende real,
  storno_id integer,
  erstell_zeit text,
  erstell_user text,
  aender_zeit text,
  aender_user text,
  festschr_zeit text,
  festschr_user text,
  storno_zeit text,
  storno_user text
);

CREATE TABLE sonstige_angaben (
  vereinsstamm_id integer NOT NULL,
  referenz text NOT NULL,
  beschreibung text,
  inhalt text,
  CONSTRAINT fk_sonstige_angaben_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_sonstige_angaben ON sonstige_angaben (vereinsstamm_id, referenz);

-- Imported bank statement lines; the import copies the table positionally,
-- so the column order is part of the format.
CREATE TABLE bankdaten (
  id integer NOT NULL,
  zaehler_verein_per integer NOT NULL,
  vereinsstamm_id integer NOT NULL,
  fin_kto_id integer,
  datum text,
  betrag real,
  auftraggeber text,
  empfaenger text,
  verwendungszweck text,
  status text,
  buchungen_id integer,
  belegnummer integer,
  CONSTRAINT pk_bankdaten PRIMARY KEY (id),
  CONSTRAINT fk_bankdaten_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_bankdaten_finkto FOREIGN KEY (fin_kto_id) REFERENCES ktoplan (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_bankdaten_periode ON bankdaten (vereinsstamm_id, zaehler_verein_per);

-- Former names of accounts renamed while in use: the row as it was before
-- the change, with when and by whom it was superseded.
CREATE TABLE ktoplan_historie (
  vereinsstamm_id integer NOT NULL,
  ktonummer integer,
  ktobezeichnung text,
  erstell_zeit text,
  erstell_user text,
  loesch_zeit text,
  loesch_user text,
  CONSTRAINT fk_ktoplan_historie_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_ktoplan_historie_periode ON ktoplan_historie (vereinsstamm_id, ktonummer);
