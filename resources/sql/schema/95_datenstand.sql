-- What the schema and the compiled-in reference tables of this database were
-- last brought to: per kind a hash of the program's sources and one of the
-- database's state afterwards. A start that finds both alike has nothing to
-- upgrade or reload.

CREATE TABLE datenstand (
  art text NOT NULL,
  quelle text NOT NULL,
  inhalt text NOT NULL,
  CONSTRAINT pk_datenstand PRIMARY KEY (art)
);
