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
