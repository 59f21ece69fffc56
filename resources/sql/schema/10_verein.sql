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
  CONSTRAINT pk_vereinsstamm PRIMARY KEY (id)
);
CREATE INDEX ix_vereinsstamm_vereinsnummer ON vereinsstamm (vereinsnummer, periode);
