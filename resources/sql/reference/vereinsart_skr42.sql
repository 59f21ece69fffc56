-- The chart variant 40 (SKR42); the other variants come with the template database.
-- Written only where the row differs: an unchanged row costs the start no write.
INSERT OR REPLACE INTO vereinsart (id, bezeichnung, anzahl_bereiche, vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w, vorschl_pflicht_z, verein_euer_beide, gueltig_von, gueltig_bis)
SELECT * FROM (VALUES (40, 'SKR42 / Kontenrahmen ohne prozentuale I-V-Z-W Zuteilung (nur empfohlen, wenn Export nach DATEV notwendig ist)', 5, 0, 0, 0, 0, 1, '2020-01-01', '2199-12-31'))
EXCEPT
SELECT id, bezeichnung, anzahl_bereiche, vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w, vorschl_pflicht_z, verein_euer_beide, gueltig_von, gueltig_bis FROM vereinsart WHERE id = 40;
