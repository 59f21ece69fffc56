-- VAT blocks of chart type 40 (SKR42), one statement.
INSERT INTO mwstsperrungen
(vereinsart_id, schluessel_auswahl, prozent_nicht_erlaubt, schluessel_berichtigt, gueltig_ab, gueltig_bis)
VALUES
(40, 830, 7.0, 2, '2020-01-01', '2024-12-31'),
(40, 830, 19.0, 3, '2020-01-01', '2024-12-31'),
(40, 840, 7.0, 18, '2020-01-01', '2024-12-31'),
(40, 840, 19.0, 19, '2020-01-01', '2024-12-31'),
(40, 842, 7.0, 844, '2020-01-01', '2024-12-31'),
(40, 842, 19.0, 846, '2020-01-01', '2024-12-31');
