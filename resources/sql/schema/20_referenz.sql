-- Yearly reference data: chart variants, account classes, VAT keys, VAT
-- blocks and key figures, income-statement and AVEÜR keys, asset classes and
-- the chart-of-accounts templates. The program rewrites these tables from
-- the rows it carries (resources/sql/reference); other areas only read them.

CREATE TABLE vereinsart (
  id integer NOT NULL,
  bezeichnung text,
  anzahl_bereiche integer,
  vorschl_pflicht_i integer,
  vorschl_pflicht_v integer,
  vorschl_pflicht_w integer,
  vorschl_pflicht_z integer,
  verein_euer_beide integer,
  gueltig_von text,
  gueltig_bis text,
  CONSTRAINT pk_vereinsart PRIMARY KEY (id)
);

-- The chart variants the template database comes with; the reload adds 40.
-- verein_euer_beide 1: offered by the club edition, 2: by the
-- income-statement edition. The descriptions are unique, because the club
-- creation finds the chosen variant by its description.
INSERT INTO vereinsart (id, bezeichnung, anzahl_bereiche, vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w,
                        vorschl_pflicht_z, verein_euer_beide, gueltig_von, gueltig_bis)
VALUES
(10, 'KVR Kontenplan für gemeinnützige Vereine mit prozentualer I-V-Z-W Zuteilung (4 Vereinsbereiche / empfohlen wenn kein DATEV Export benötigt wird)', 4, 2, 2, 1, 1, 1, '2018-01-01', '2199-12-31'),
(20, 'KVR Kontenplan für nicht gemeinnützige Vereine mit prozentualer I-W Zuteilung (2 Vereinsbereiche / empfohlen wenn kein DATEV Export benötigt wird)', 2, 2, 2, 1, 1, 1, '2018-01-01', '2199-12-31'),
(30, 'SKR49 / Alter DATEV Vereinskontenrahmen (wird nur in Ausnahmefällen empfohlen)', 0, 0, 0, 0, 0, 1, '2018-01-01', '2199-12-31'),
(60, 'EÜR Kontenplan für Einnahmenüberschussrechnung (angelehnt an DATEV SKR04)', 0, 0, 0, 0, 0, 2, '2018-01-01', '2199-12-31');

CREATE TABLE mwstkennzahlen (
  kennzahl integer,
  version integer,
  id integer NOT NULL,
  bezeichnung text,
  art text,
  bem_ust_zuordnung integer,
  automatik_prozent real,
  level_summe integer,
  ust_vst_bem integer,
  form_referenz_1 text,
  form_referenz_2 text,
  form_referenz_3 text,
  form_referenz_4 text,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT pk_mwstkennzahlen PRIMARY KEY (id)
);
CREATE INDEX ix_mwstkennzahlen_kennzahl ON mwstkennzahlen (kennzahl);

CREATE TABLE mwstschluessel (
  schluessel integer,
  vereinsart_id integer,
  version integer,
  id integer NOT NULL,
  bezeichnung text,
  proz_aenderbar integer,
  einnahme_ausgabe integer,
  brutto_netto integer,
  multiplikator_ust integer,
  ust_proz real,
  ust_0_bereich_100 integer,
  datev_vorhanden integer,
  meldung text,
  sonderfunktion text,
  ust_bem_mwstkennzahlen_id integer,
  ust_steuer_mwstkennzahlen_id integer,
  vst_steuer_mwstkennzahlen_id integer,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT pk_mwstschluessel PRIMARY KEY (id),
  CONSTRAINT fk_mwstschluessel_vereinsart FOREIGN KEY (vereinsart_id) REFERENCES vereinsart (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_mwstschluessel_bem FOREIGN KEY (ust_bem_mwstkennzahlen_id) REFERENCES mwstkennzahlen (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_mwstschluessel_ust FOREIGN KEY (ust_steuer_mwstkennzahlen_id) REFERENCES mwstkennzahlen (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_mwstschluessel_vst FOREIGN KEY (vst_steuer_mwstkennzahlen_id) REFERENCES mwstkennzahlen (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_mwstschluessel_schluessel ON mwstschluessel (vereinsart_id, schluessel);

CREATE TABLE mwstsperrungen (
  vereinsart_id integer,
  schluessel_auswahl integer,
  prozent_nicht_erlaubt real,
  schluessel_berichtigt integer,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT fk_mwstsperrungen_vereinsart FOREIGN KEY (vereinsart_id) REFERENCES vereinsart (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_mwstsperrungen ON mwstsperrungen (vereinsart_id, schluessel_auswahl);

CREATE TABLE euerschluessel (
  kurznr integer,
  langnr integer,
  version integer,
  id integer NOT NULL,
  internenr integer,
  art text,
  reihenfolge integer,
  steuabz_steunabz_sonderb_entneinl integer,
  einn_ausg_beides integer,
  auswbar_nichtauswbar_uebertrag_summe_detail integer,
  euer_sonderfunktion text,
  summe1 text,
  summe2 text,
  summe3 text,
  summe4 text,
  summe5 TEXT,
  summe6 TEXT,
  bezeichnung text,
  anlage_l1 TEXT,
  anlage_l2 TEXT,
  anlage_l3 TEXT,
  anlage_l4 TEXT,
  sum TEXT,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT pk_euerschluessel PRIMARY KEY (id)
);
CREATE INDEX ix_euerschluessel_langnr ON euerschluessel (langnr);

-- Account classes. The VAT keys of a class are only proposals for new
-- accounts and some classes name keys their chart type does not have, so
-- those two columns carry no foreign key.
CREATE TABLE kontenklassen (
  vereinsart_id integer,
  klassennummer integer,
  version integer,
  id integer NOT NULL,
  von_kto integer,
  bis_kto integer,
  klasse_bez1 text,
  klasse_bez2 text,
  klasse_bez3 text,
  finanzkto integer,
  gesperrt integer,
  mwst_kto_ja_nein integer,
  ust_mwstschluessel_id integer,
  vst_mwstschluessel_id integer,
  euer_ja_nein integer,
  einn_euerschluessel_id integer,
  ausg_euerschluessel_id integer,
  ivwz_aenderbar integer,
  prozent_i real,
  prozent_v real,
  prozent_z real,
  prozent_w real,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT pk_kontenklassen PRIMARY KEY (id),
  CONSTRAINT fk_kontenklassen_vereinsart FOREIGN KEY (vereinsart_id) REFERENCES vereinsart (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_kontenklassen_einn_euer FOREIGN KEY (einn_euerschluessel_id) REFERENCES euerschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_kontenklassen_ausg_euer FOREIGN KEY (ausg_euerschluessel_id) REFERENCES euerschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_kontenklassen_bereich ON kontenklassen (vereinsart_id, von_kto);

CREATE TABLE euerschluessel_av (
  euerschluessel_av_num integer,
  version integer,
  id integer NOT NULL,
  euer_bezeichnung_1 text,
  euer_bezeichnung_2 text,
  euer_bezeichnung_3 text,
  fk_e_bezeichnung integer,
  fk_e_datum integer,
  fk_e_anschkosten integer,
  fk_s_anschkosten integer,
  kz_s_anschkosten integer,
  fk_e_jahresbeginn integer,
  kf_s_jahresbeginn integer,
  kz_s_jahresbeginn integer,
  kf_e_zugang integer,
  kf_s_zugang integer,
  kz_s_zugang integer,
  kf_e_sonderafa integer,
  kf_s_sonderafa integer,
  kz_s_sonderafa integer,
  kf_e_normalafa integer,
  kf_s_normalafa integer,
  kz_s_normalafa integer,
  kf_e_abgang integer,
  kf_s_abgang integer,
  kz_s_abgang integer,
  kf_e_jahresende integer,
  kf_s_jahresende integer,
  kz_s_jahresende integer,
  maxzaehler_mzi integer,
  auswaehlbar integer,
  frei_i1 integer,
  frei_i2 integer,
  frei_i3 integer,
  frei_t1 text,
  frei_t2 text,
  frei_t3 text,
  reihenfolge TEXT,
  anlage_l1 TEXT,
  anlage_l2 TEXT,
  anlage_l3 TEXT,
  sum TEXT,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT pk_euerschluessel_av PRIMARY KEY (id)
);

-- Asset classes serve every chart type (vereinsart_id 99).
CREATE TABLE anlagenklassen (
  klassennummer integer,
  vereinsart_id integer,
  version integer,
  id integer NOT NULL,
  anzeigen_ja_nein integer,
  sammelposten_jahr integer,
  klasse_bezeichnung1 text,
  klasse_bezeichnung2 text,
  klassen_reihenf integer,
  afabeginn_jahresanfang_buchdat integer,
  euerschlussel_av_id integer,
  sonderfunktion text,
  gueltig_ab text,
  gueltig_bis text,
  CONSTRAINT pk_anlagenklassen PRIMARY KEY (id),
  CONSTRAINT fk_anlagenklassen_av FOREIGN KEY (euerschlussel_av_id) REFERENCES euerschluessel_av (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);

-- Chart-of-accounts templates: one row per account of a chart type and
-- validity range; a new period's chart is made from the rows valid on its
-- first day.
CREATE TABLE ktoplan_vorlage (
  vereinsart_id integer NOT NULL,
  ktonummer integer NOT NULL,
  ktobezeichnung text NOT NULL,
  gesperrt integer,
  manuel_bebuchbar integer,
  aenderbar integer,
  prozent_i integer,
  prozent_v integer,
  prozent_z integer,
  prozent_w integer,
  ust_mwstschluessel_id integer,
  vst_mwstschluessel_id integer,
  einn_euerschluessel_id integer,
  ausg_euerschluessel_id integer,
  datev_kennz text,
  meldung text,
  afa_aktiv integer,
  sonderfunktion text,
  gueltig_ab text NOT NULL,
  gueltig_bis text NOT NULL,
  CONSTRAINT fk_ktoplan_vorlage_vereinsart FOREIGN KEY (vereinsart_id) REFERENCES vereinsart (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_vorlage_ust FOREIGN KEY (ust_mwstschluessel_id) REFERENCES mwstschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_vorlage_vst FOREIGN KEY (vst_mwstschluessel_id) REFERENCES mwstschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_vorlage_einn_euer FOREIGN KEY (einn_euerschluessel_id) REFERENCES euerschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_ktoplan_vorlage_ausg_euer FOREIGN KEY (ausg_euerschluessel_id) REFERENCES euerschluessel (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_ktoplan_vorlage ON ktoplan_vorlage (vereinsart_id, ktonummer);
