-- Cost centres of a club period.

CREATE TABLE kstplan (
  vereinsstamm_id integer NOT NULL,
  id integer NOT NULL,
  kstnummer integer NOT NULL,
  kstbezeichnung text,
  CONSTRAINT pk_kstplan PRIMARY KEY (id),
  CONSTRAINT fk_kstplan_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_kstplan_periode ON kstplan (vereinsstamm_id, kstnummer);

-- Amounts on cost centres: 1 derived from a financial booking, 2 manual,
-- 3 budget. Rows are found by rowid; there is no id column.
CREATE TABLE kstbuchungen (
  vereinsstamm_id integer NOT NULL,
  datum text,
  buch_man_budget integer NOT NULL,
  buchungen_id integer,
  kst_kstplan_id integer,
  kto_ktoplan_id integer,
  bemerkung text,
  belegnummer integer,
  einnahme_ausgabe integer,
  prozent_aus_buchh real,
  wert_ist_brutto real,
  wert_ist_netto real,
  wert_budget real,
  wert_ist_brutto_vj real,
  wert_ist_netto_vj real,
  CONSTRAINT fk_kstbuchungen_verein FOREIGN KEY (vereinsstamm_id) REFERENCES vereinsstamm (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_kstbuchungen_kst FOREIGN KEY (kst_kstplan_id) REFERENCES kstplan (id) ON DELETE NO ACTION ON UPDATE NO ACTION,
  CONSTRAINT fk_kstbuchungen_konto FOREIGN KEY (kto_ktoplan_id) REFERENCES ktoplan (id) ON DELETE NO ACTION ON UPDATE NO ACTION
);
CREATE INDEX ix_kstbuchungen_periode ON kstbuchungen (vereinsstamm_id, buch_man_budget);
CREATE INDEX ix_kstbuchungen_buchung ON kstbuchungen (buchungen_id);
