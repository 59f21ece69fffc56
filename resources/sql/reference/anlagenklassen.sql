-- Asset classes (for every chart type), one statement.
-- :jahr is the year of the current period's first day; the hidden classes 993 to 997 hold the pooled items by year.
INSERT INTO anlagenklassen
(klassennummer, vereinsart_id, version, id, anzeigen_ja_nein, sammelposten_jahr, klasse_bezeichnung1, klasse_bezeichnung2, klassen_reihenf, afabeginn_jahresanfang_buchdat, euerschlussel_av_id, sonderfunktion, gueltig_ab, gueltig_bis)
VALUES
(100, 99, 10, 9910100, 1, NULL, 'Grund und Boden', 'Grundstücke und grundstücksgleiche Rechte', 1, 2, 10010010, NULL, '2018-01-01', '2199-12-31'),
(110, 99, 10, 9910110, 1, NULL, 'Gebäude', 'Grundstücke und grundstücksgleiche Rechte', 2, 2, 10011010, 'ANL_AFA_N_UNBEW', '2018-01-01', '2199-12-31'),
(120, 99, 10, 9910120, 1, NULL, 'Andere (z.B. grundstücksgleiche Rechte)', 'Grundstücke und grundstücksgleiche Rechte', 3, 2, 10012010, 'ANL_AFA_N_UNBEW', '2018-01-01', '2199-12-31'),
(200, 99, 10, 9910200, 1, NULL, 'Anteil Grund und Boden', 'Häusliches Arbeitszimmer', 4, 2, 10020010, NULL, '2018-01-01', '2199-12-31'),
(210, 99, 10, 9910210, 1, NULL, 'Gebäudeanteil', 'Häusliches Arbeitszimmer', 5, 2, 10021010, 'ANL_AFA_N_ARBEITSZ', '2018-01-01', '2199-12-31'),
(320, 99, 10, 9910320, 1, NULL, 'Gesamt', 'Immaterielle Wirtschaftsgüter', 6, 2, 10032010, 'ANL_AFA_N_IMMATERIELL', '2018-01-01', '2199-12-31'),
(400, 99, 10, 9910400, 1, NULL, 'Kraftfahrzeuge', 'Bewegliche Wirtschaftsgüter (ohne GWG)', 7, 2, 10040010, 'ANL_AFA_N_BEWEGLICH', '2018-01-01', '2199-12-31'),
(410, 99, 10, 9910410, 1, NULL, 'Büroausstattung', 'Bewegliche Wirtschaftsgüter (ohne GWG)', 8, 2, 10041010, 'ANL_AFA_N_BEWEGLICH', '2018-01-01', '2199-12-31'),
(420, 99, 10, 9910420, 1, NULL, 'Andere', 'Bewegliche Wirtschaftsgüter (ohne GWG)', 9, 2, 10042010, 'ANL_AFA_N_BEWEGLICH', '2018-01-01', '2199-12-31'),
(500, 99, 10, 9910500, 1, NULL, 'Anteile an Unternehmen etc.', 'Finanzanlagen', 20, 2, 10050010, NULL, '2018-01-01', '2199-12-31'),
(510, 99, 10, 9910510, 1, NULL, 'Andere', 'Finanzanlagen', 30, 2, 10051010, NULL, '2018-01-01', '2199-12-31'),
(600, 99, 10, 9910600, 1, NULL, 'Andere', 'Umlaufvermögen', 40, 2, 10060010, 'ANL_ABGANG_UMLAUFVERM', '2018-01-01', '2199-12-31'),
(993, 99, 10, 9910993, 2, :jahr, CAST(:jahr AS TEXT), 'Sammelposten', 11, 1, 10043010, 'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'),
(994, 99, 10, 9910994, 2, (:jahr - 1), CAST(:jahr - 1 AS TEXT), 'Sammelposten', 12, 1, 10044010, 'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'),
(995, 99, 10, 9910995, 2, (:jahr - 2), CAST(:jahr - 2 AS TEXT), 'Sammelposten', 13, 1, 10045010, 'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'),
(996, 99, 10, 9910996, 2, (:jahr - 3), CAST(:jahr - 3 AS TEXT), 'Sammelposten', 14, 1, 10046010, 'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'),
(997, 99, 10, 9910997, 2, (:jahr - 4), 'vor ' || (:jahr - 3), 'Sammelposten', 15, 1, 10047010, 'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'),
(990, 99, 10, 9911990, 1, NULL, '(Abschreibung auf 5 Jahre)', 'Sammelposten', 10, 1, NULL, 'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'),
(992, 99, 10, 9911992, 1, NULL, '(Sofortabschreibung)', 'Geringwertige Wirtschaftsgüter', 50, 1, 10090010, 'GWG', '2018-01-01', '2199-12-31');
