-- Yearly reference data: account classes, VAT keys, income-statement keys.
-- The reference-data reload fills them; other areas only refer to them.

CREATE TABLE kontenklassen (
  id integer NOT NULL,
  CONSTRAINT pk_kontenklassen PRIMARY KEY (id)
);

CREATE TABLE mwstschluessel (
  id integer NOT NULL,
  CONSTRAINT pk_mwstschluessel PRIMARY KEY (id)
);

CREATE TABLE euerschluessel (
  id integer NOT NULL,
  summe5 TEXT,
  summe6 TEXT,
  anlage_l1 TEXT,
  anlage_l2 TEXT,
  anlage_l3 TEXT,
  anlage_l4 TEXT,
  sum TEXT,
  CONSTRAINT pk_euerschluessel PRIMARY KEY (id)
);

CREATE TABLE euerschluessel_av (
  id integer NOT NULL,
  reihenfolge TEXT,
  anlage_l1 TEXT,
  anlage_l2 TEXT,
  anlage_l3 TEXT,
  sum TEXT,
  CONSTRAINT pk_euerschluessel_av PRIMARY KEY (id)
);
