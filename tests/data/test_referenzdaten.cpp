// The reference tables the reload writes: counts, exact rows, the account
// classes' number ranges, repeatability, all-or-nothing and foreign keys.

#include "test_referenzdaten_fixture.h"

#include "platform/AppError.h"

#include <QDate>
#include <string>

using referenz_test::anzahl;
using referenz_test::zeileAlsText;

namespace {

// One counting query and the number it must return. The query text is also printed when a case
// fails, so it doubles as the name of the case.
struct Anzahl {
    const char* sql;
    qint64 erwartet;
};

// One expected row: the table, the condition that finds it, and its columns as zeileAlsText
// renders them. The condition has to match exactly one row. With none or several the rendered text
// is a row count in angle brackets and the comparison fails.
struct Zeile {
    const char* tabelle;
    const char* bedingung;
    const char* erwartet;
};

// Sum sets of the income-statement lines, as they stand in every row of a set.
#define SUMME_A "'Steuerpflichtiger Gewinn/Verlust nach 4Abs4', 'Korrigierter Gewinn / Verlust', 'Summe Betriebseinnahmen', 'frei', 'frei', 'Steuerpflichtiger Gewinn/Verlust vor 4Abs4'"
// Six empty texts, not six NULLs. quote() renders the two differently, so a reload that stored
// NULL in these columns would fail the case. Like the other sets, it is a bare string literal that
// the compiler joins with the literals before and after it.
#define SUMME_B "'', '', '', '', '', ''"
#define SUMME_C "'Steuerpflichtiger Gewinn/Verlust nach 4Abs4', 'Korrigierter Gewinn / Verlust', 'Summe Betriebsausgaben', 'Summe Seite 2', 'Summe Seite 1', 'Steuerpflichtiger Gewinn/Verlust vor 4Abs4'"
#define SUMME_G "'Steuerpflichtiger Gewinn/Verlust nach 4Abs4', 'Korrigierter Gewinn / Verlust', 'frei', 'frei', 'frei', 'Steuerpflichtiger Gewinn/Verlust vor 4Abs4'"
#define SUMME_K "'Steuerpflichtiger Gewinn/Verlust nach 4Abs4', 'Korrigierter Gewinn / Verlust', 'Summe Betriebsausgaben', 'Summe Seite 2', 'Rückstellungen / Stille Reserve / Bildung', 'Steuerpflichtiger Gewinn/Verlust vor 4Abs4'"
#define SUMME_M "'Steuerlich nicht wirksam', 'Nicht berücksichtigt in steuerpfl. Gewinn/Verlust', 'Keine Zuordnung in EÜR', 'frei', 'frei', 'frei'"

} // namespace

// Compares the size of the tables after a reload for a 2024 period, in total and split by chart
// type. The split shows which chart type lost or gained rows when a total no longer fits.
TEST_F(ReferenzdatenTest, RowCountsPerTableAndChartType)
{
    // The fixture has already reloaded once without a period. Making a 2024 period current first
    // means that the counted rows are those of a reload for a fixed year.
    periodeAnlegen(10, QDate(2024, 1, 1));
    ReferenzdatenAktualisieren();

    // The parts add up to the totals and have to be changed together: 20 + 18 + 75 + 34 + 41 = 188
    // classes, and 170 + 162 + 518 + 146 + 180 = 1176 templates. The distinct account numbers are
    // fewer than the rows because a number can have several rows with different validity. Chart
    // type 10 has 170 rows for 160 numbers, and account 752 is one of those stored twice, split at
    // the turn of 2018 to 2019.
    const Anzahl faelle[] = {
        {"select count(*) from vereinsart", 5},
        {"select count(*) from kontenklassen", 188},
        {"select count(*) from kontenklassen where vereinsart_id = 10", 20},
        {"select count(*) from kontenklassen where vereinsart_id = 20", 18},
        {"select count(*) from kontenklassen where vereinsart_id = 30", 75},
        {"select count(*) from kontenklassen where vereinsart_id = 40", 34},
        {"select count(*) from kontenklassen where vereinsart_id = 60", 41},
        {"select count(*) from mwstschluessel", 99},
        {"select count(*) from mwstschluessel where vereinsart_id = 10", 17},
        {"select count(*) from mwstschluessel where vereinsart_id = 20", 17},
        {"select count(*) from mwstschluessel where vereinsart_id = 30", 18},
        {"select count(*) from mwstschluessel where vereinsart_id = 40", 27},
        {"select count(*) from mwstschluessel where vereinsart_id = 60", 20},
        {"select count(*) from mwstsperrungen", 26},
        {"select count(*) from mwstsperrungen where vereinsart_id = 40", 6},
        {"select count(*) from mwstkennzahlen", 54},
        {"select count(*) from euerschluessel", 102},
        {"select count(*) from euerschluessel_av", 22},
        {"select count(*) from anlagenklassen", 19},
        {"select count(*) from ktoplan_vorlage", 1176},
        {"select count(*) from ktoplan_vorlage where vereinsart_id = 10", 170},
        {"select count(*) from ktoplan_vorlage where vereinsart_id = 20", 162},
        {"select count(*) from ktoplan_vorlage where vereinsart_id = 30", 518},
        {"select count(*) from ktoplan_vorlage where vereinsart_id = 40", 146},
        {"select count(*) from ktoplan_vorlage where vereinsart_id = 60", 180},
        {"select count(distinct ktonummer) from ktoplan_vorlage where vereinsart_id = 10", 160},
        {"select count(distinct ktonummer) from ktoplan_vorlage where vereinsart_id = 20", 152},
        {"select count(distinct ktonummer) from ktoplan_vorlage where vereinsart_id = 30", 514},
        {"select count(distinct ktonummer) from ktoplan_vorlage where vereinsart_id = 60", 171},
        {"select count(*) from ktoplan_vorlage where vereinsart_id = 30 and ktobezeichnung like 'Sperren (%'", 111},
        {"select count(*) from ktoplan_vorlage where gesperrt = 1 and (manuel_bebuchbar <> 2 or aenderbar <> 2)", 0},
        {"select count(*) from ktoplan_vorlage where datev_kennz is not null or meldung is not null "
         "or afa_aktiv is not null",
         0},
        {"select count(*) from ktoplan_vorlage where sonderfunktion is not null", 23 + 21 + 27 + 22 + 17},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows all the
    // counts that are off.
    for (const Anzahl& f : faelle)
        EXPECT_EQ(anzahl(db(), QString::fromUtf8(f.sql)), f.erwartet) << f.sql;
}

// Rows taken across every table, with odd spacing, cut words, missing
// brackets and the rows that carry the period's year (a period of 2024).
TEST_F(ReferenzdatenTest, RowsAreStoredExactlyColumnByColumn)
{
    // The year matters to the expected texts below. With 2024 the row 10043010 reads Sammelposten
    // 2024 and 10047010 reads Sammelposten 2020, four years earlier, while key 2518010 names 2021,
    // three years earlier. Another start year here would need other expected rows.
    periodeAnlegen(10, QDate(2024, 1, 1));
    ReferenzdatenAktualisieren();

    // The texts are compared character by character, so double spaces, trailing blanks and unusual
    // spellings belong to the expectation and must not be tidied. The form of a value counts too:
    // 0 is an integer, 0.0 a floating-point number, '' an empty text and NULL no value. The values
    // stand in the order of the table's columns, so a new or moved column changes the expected
    // text of that table's cases.
    const Zeile faelle[] = {
        {"vereinsart", "id = 40",
         "40, 'SKR42 / Kontenrahmen ohne prozentuale I-V-Z-W Zuteilung (nur empfohlen, wenn Export nach DATEV "
         "notwendig ist)', 5, 0, 0, 0, 0, 1, '2020-01-01', '2199-12-31'"},
        {"kontenklassen", "id = 10110010",
         "10, 1100, 10, 10110010, 0, 99, 'GESPERRT', '', NULL, 1, 1, 2, NULL, NULL, 2, NULL, NULL, 2, NULL, NULL, "
         "NULL, NULL, '2018-01-01', '2099-12-31'"},
        {"kontenklassen", "id = 10160010",
         "10, 1600, 10, 10160010, 500, 599, 'EINNAHMEN - KONTEN', 'WIRTSCHAFTLICHER BEREICH', 'ERGEBNIS', 2, 2, 1, "
         "1010053, 1010053, 1, 2009910, 2518310, 3, 0.0, 0.0, 0.0, 100.0, '2018-01-01', '2099-12-31'"},
        {"kontenklassen", "id = 20260010",
         "20, 2600, 10, 20260010, 990, 990, 'ANLAGEVERMÖGEN', 'ANLAGENZUGANG', NULL, 2, 2, 1, 1010058, 1010058, 2, "
         "NULL, NULL, 1, 0.0, 0.0, 0.0, 0.0, '2018-01-01', '2099-12-31'"},
        {"kontenklassen", "id = 30420010",
         "30, 4200, 10, 30420010, 5000, 5279, 'ZWECKBETRIEBE SPORT 1  (UST-PFLICHTIG)', 'EINNAHMEN / ERTRÄGE', "
         "'ERGEBNIS', 2, 2, 1, 3010052, 3010052, 2, NULL, NULL, 2, NULL, NULL, NULL, NULL, '2018-01-01', "
         "'2099-12-31'"},
        {"kontenklassen", "id = 30520010",
         "30, 5200, 10, 30520010, 5990, 5999, 'ZWECKBETRIEBE SPORT 2  (UST-FREI)', 'ERGEBNISUMBUCHUNG NACH 8980 ', "
         "'ERGEBNIS', 2, 2, 1, 3010000, 3010000, 2, NULL, NULL, 2, NULL, NULL, NULL, NULL, '2018-01-01', "
         "'2099-12-31'"},
        {"kontenklassen", "id = 40310010",
         "40, 3100, 10, 40310010, 49930, 49999, 'EINNAHMEN', 'UMSATZSTEUER', 'ERGEBNIS', 2, 1, 1, NULL, NULL, 1, "
         "NULL, NULL, 4, NULL, NULL, NULL, NULL, '2020-01-01', '2099-12-31'"},
        // The main income and expense ranges of chart type 60 name its own
        // keys "KZ81 Erlöse 19 % USt" and "KZ66 Kosten 19 % Vorsteuer".
        {"kontenklassen", "id = 60230010",
         "60, 2300, 10, 60230010, 4000, 4499, 'BETRIEBLICHE ERTRÄGE', 'UMSATZSERLÖSE', NULL, 2, 2, 1, 6010003, "
         "6010003, 1, 2009910, 2518310, 2, NULL, NULL, NULL, NULL, '2018-01-01', '2099-12-31'"},
        {"kontenklassen", "id = 60340010",
         "60, 3400, 10, 60340010, 6300, 6969, 'BETRIEBLICHER AUFWAND', 'SONSTIGE BETRIEBLICHE AUFWENDUNGEN', NULL, 2, "
         "2, 1, 6010009, 6010009, 1, 2009910, 2518310, 2, NULL, NULL, NULL, NULL, '2018-01-01', '2099-12-31'"},
        {"kontenklassen", "id = 60500010",
         "60, 5000, 10, 60500010, 9200, 9699, 'STATISTISCHE KONTEN', 'SONDERFÄLLE (BUCHUNGEN FÜR ANLAGE EÜR,...)', "
         "'NICHT ERGEBNISRELEVANT', 2, 2, 1, 6010000, 6010000, 1, 2518010, 2518010, 2, NULL, NULL, NULL, NULL, "
         "'2018-01-01', '2099-12-31'"},
        {"mwstschluessel", "id = 1010000",
         "0, 10, 10, 1010000, 'KZ - Nicht steuerbar (keine USt oder VSt Berücksichtigung', 2, 0, 2, 1, 0.0, 1, 0, "
         "'', '', 0, 0, 0, '2018-01-01', '2024-12-31'"},
        {"mwstschluessel", "id = 4010000",
         "0, 40, 10, 4010000, 'KZ - Nicht steuerbar (keine USt oder VSt Berücksichtigung)', 2, 0, 2, 1, 0.0, 1, 0, "
         "'', '', 0, 0, 0, '2020-01-01', '2024-12-31'"},
        {"mwstschluessel", "id = 2010174",
         "174, 20, 10, 2010174, 'KZ 47(67) St.pf. Leist. übrigen Ge.gebiet ansä. UN (13b)', 1, 2, 2, -1, 19.0, 3, 0, "
         "'VSt Info', '', 4601100, 4702100, 6702100, '2018-01-01', '2024-12-31'"},
        {"mwstschluessel", "id = 6010151",
         "151, 60, 10, 6010151, 'KZ 68 St.pf. Ums. Lei.empfänger St. schuldet', 2, 1, 2, 1, 0.0, 0, 99, '', '', "
         "6801100, 0, 0, '2018-01-01', '2018-12-31'"},
        {"mwstschluessel", "id = 3010870",
         "870, 30, 10, 3010870, 'KZ- Nicht steuerbar / Umkehr. (\"-\" = negative Einn / \"+\" = positive Ausg.)', 2, "
         "4, 2, 1, 0.0, 1, 0, '', '', 0, 0, 0, '2018-01-01', '2024-12-31'"},
        {"mwstschluessel", "id = 4010852",
         "852, 40, 10, 4010852, 'KZ 47 Alle Steuersätze / 13b / übrigen Ge.gebiet ohne VSt', 1, 2, 2, -1, 0.0, 3, 99, "
         "'', '', 4601100, 4702100, 0, '2020-01-01', '2024-12-31'"},
        {"mwstsperrungen", "vereinsart_id = 40 and schluessel_auswahl = 842 and prozent_nicht_erlaubt = 19",
         "40, 842, 19.0, 846, '2020-01-01', '2024-12-31'"},
        {"mwstsperrungen", "vereinsart_id = 60 and schluessel_auswahl = 110 and prozent_nicht_erlaubt = 7",
         "60, 110, 7.0, 2, '2018-01-01', '2024-12-31'"},
        {"mwstkennzahlen", "id = 0",
         "0, 100, 0, 'Nicht steuerpflichtig', 'leer', NULL, NULL, 999, 0, '', '', '', '', '2018-01-01', "
         "'2024-12-31'"},
        {"mwstkennzahlen", "id = 4501100",
         "45, 100, 4501100, 'Üb. nicht steuerb. Ums. (Leistungsort)', 'Bemessung ohne Steuer ', NULL, NULL, 999, 3, "
         "'', '', '', '', '2018-01-01', '2024-12-31'"},
        {"mwstkennzahlen", "id = 7601100",
         "76, 100, 7601100, 'Steuerpfl. Ums. Lief. Abn. m. USt-Id ', 'Bemessung mit Steuer Eingabe', 80, NULL, 10, "
         "3, '', '', '', '', '2018-01-01', '2024-12-31'"},
        {"mwstkennzahlen", "id = 8101100",
         "81, 100, 8101100, 'Steuerpfl. Umsätze 19% ', 'Bemessung mit Steuer automatisch', NULL, 19.0, 10, 3, '', '', "
         "'', '', '2018-01-01', '2024-12-31'"},
        {"mwstkennzahlen", "id = 3702100",
         "37, 100, 3702100, 'Minderung Vorsteuer Erg. Angaben §17...', 'Vorsteuer nur Info', NULL, NULL, 999, 2, '', "
         "'', '', '', '2021-01-01', '2024-12-31'"},
        {"euerschluessel", "id = 2009910",
         "99, 20099, 10, 2009910, 0, 'ER', 0, 1, 1, 1, 'UMSATZ_AUFTEILEN', " SUMME_A
         ", 'Umsatz (Aufgliederung erfolgt automatisch über Umsatzsteuerschlüssel)', '', '', '', '', '', "
         "'2018-01-01', '2099-12-31'"},
        {"euerschluessel", "id = 20001010",
         "10, 200010, 10, 20001010, 6001101, 'ER', 1090, 1, 1, 3, '', " SUMME_B
         ", 'Auslösung von Rücklagen und Ausgleichsposten', 'BEin', 'Weitere_Angabe', '', '', '', '2020-01-01', "
         "'2099-12-31'"},
        {"euerschluessel", "id = 2519010",
         "190, 25190, 10, 2519010, 6001401, 'ER', 1110, 1, 2, 1, '', " SUMME_C
         ", 'Betriebsausgabenpauschale für bestimmte Berufsgruppen und/oder Freibetrag nach § 3 Nr. 26, 26a und/oder "
         "26b EStG', '', '', '', '', '', '2018-01-01', '2018-12-31'"},
        {"euerschluessel", "id = 2527710",
         "277, 25277, 10, 2527710, 6009612, 'ER', 1730, 1, 1, 1, '', " SUMME_G
         ", '(+) Hinzurechnung von Investitionsabzugsbeträge nach § 7g Absatz 2 Satz 1 EStG aus 2018', "
         "'Ermittlung_Gewinn', 'InvestAbzugsbetrag_P7g_VZm6', '', '', 'Sum', '2022-01-01', '2099-12-31'"},
        {"euerschluessel", "id = 2518010",
         "180, 25180, 10, 2518010, 6007302, 'ER', 1760, 1, 1, 1, '', " SUMME_G
         ", '(+) Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 S. 1 EStG aus  2021', "
         "'Ermittlung_Gewinn', 'InvestAbzugsbetrag_P7g_VZm3', '', '', 'Sum', '2018-01-01', '2099-12-31'"},
        {"euerschluessel", "id = 2718710",
         "187, 27187, 10, 2718710, 6005901, 'ER', 1910, 1, 2, 1, '', " SUMME_K
         ", 'Bildung Rücklage nach § 6c i.V.m. § 6b EStG, R 6.6 EStR', 'Erg_Angabe ', 'Rueckl_stille_Reserve', "
         "'Bildung_Uebertragung', 'Ruecklage_P6c_P6b', 'Sum', '2018-01-01', '2099-12-31'"},
        {"euerschluessel", "id = 9999910",
         "999, 99999, 10, 9999910, 0, 'ER', 2000, 2, 1, 1, '', " SUMME_M
         ", 'Position in EÜR nicht zugeordnet', '', '', '', '', '', '2018-01-01', '2099-12-31'"},
        {"euerschluessel_av", "id = 10011011",
         "100110, 11, 10011011, 'Grundstücke und grundstücksgleiche Rechte', 'Gebäude', NULL, 6007031, 0, 6007032, "
         "6007033, 110, 6007034, 6007035, 111, 6007036, 6007037, 112, 6007044, 6007045, 113, 6007038, 6007039, 114, "
         "6007040, 6007041, 115, 6007042, 6007043, 116, 0, 1, 0, 0, 0, NULL, NULL, NULL, '5020', 'Grundstueck', "
         "'Gebaeude', NULL, 'sum', '2019-01-01', '2099-12-31'"},
        {"euerschluessel_av", "id = 10043010",
         "100430, 10, 10043010, 'Sammelposten', 'Sammelposten 2024', NULL, 6007381, 0, 0, 0, 0, 0, 0, 0, 6007381, "
         "6007393, 432, 0, 0, 0, 6007385, 6007394, 434, 0, 0, 0, 6007386, 6007395, 436, 0, 1, 0, 0, 0, NULL, NULL, "
         "NULL, '5120', 'Sammelposten_VZ', NULL, NULL, 'sum', '2018-01-01', '2099-12-31'"},
        {"euerschluessel_av", "id = 10047010",
         "100470, 10, 10047010, 'Sammelposten', 'Sammelposten 2020', NULL, 0, 0, 0, 6017404, 470, 0, 6017405, 471, "
         "0, 0, 0, 0, 0, 0, 0, 6017406, 474, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, NULL, NULL, NULL, '5160', "
         "'Sammelposten_VZm4', NULL, NULL, NULL, '2018-01-01', '2099-12-31'"},
        {"anlagenklassen", "id = 9910110",
         "110, 99, 10, 9910110, 1, NULL, 'Gebäude', 'Grundstücke und grundstücksgleiche Rechte', 2, 2, 10011011, "
         "'ANL_AFA_N_UNBEW', '2018-01-01', '2199-12-31'"},
        {"anlagenklassen", "id = 9910993",
         "993, 99, 10, 9910993, 2, 2024, '2024', 'Sammelposten', 11, 1, 10043010, 'SAMMELPOSTEN_TMP', '2018-01-01', "
         "'2199-12-31'"},
        {"anlagenklassen", "id = 9910997",
         "997, 99, 10, 9910997, 2, 2020, 'vor 2021', 'Sammelposten', 15, 1, 10047010, 'SAMMELPOSTEN_TMP', "
         "'2018-01-01', '2199-12-31'"},
        {"anlagenklassen", "id = 9911990",
         "990, 99, 10, 9911990, 1, NULL, '(Abschreibung auf 5 Jahre)', 'Sammelposten', 10, 1, NULL, "
         "'SAMMELPOSTEN_TMP', '2018-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 60 and ktonummer = 6348",
         "60, 6348, 'Aufwend.  für  häusl. Arbeitszimmer (abziehbar)', 2, 1, 1, 0, 0, 0, 0, 6010000, 6010009, "
         "2009910, 2517210, NULL, NULL, NULL, NULL, '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 10 and ktonummer = 752 and gueltig_ab = '1980-01-01'",
         "10, 752, 'Unterhaltung Geräte', 2, 1, 1, 0, 0, 0, 0, 1010058, 1010058, 2009910, 2518310, NULL, NULL, NULL, "
         "NULL, '1980-01-01', '2018-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 10 and ktonummer = 752 and gueltig_ab = '2019-01-01'",
         "10, 752, 'Unterhaltung Geräte', 2, 1, 1, 0, 0, 0, 0, 1010058, 1010058, 2009910, 2522510, NULL, NULL, NULL, "
         "NULL, '2019-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 10 and ktonummer = 555",
         "10, 555, 'Erlöse aus Verkauf von Anlagevermögen', 2, 1, 2, 0, 0, 0, 100, 1010053, 1010053, 2010210, "
         "2518310, NULL, NULL, NULL, 'ANL_VERKAUF', '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 20 and ktonummer = 721",
         "20, 721, 'AfA häusliches Arbeitsz. (autom.) / (abziehbar)', 2, 2, 2, 0, 0, 0, 0, NULL, NULL, 2517210, "
         "2517210, NULL, NULL, NULL, 'ANL_AFA_N_ARBEITSZ', '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 20 and ktonummer = 811",
         "20, 811, 'Steuern, Versicherung, Maut für KFZ', 2, 1, 1, 0, 0, 0, 0, 1010000, 1010058, 2009910, 2514510, "
         "NULL, NULL, NULL, NULL, '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 30 and ktonummer = 4000",
         "30, 4000, 'Einnhamen Vermögensverwaltung (gemeinnützig)', 2, 1, 1, 0, 0, 0, 0, 3010000, 3010870, NULL, "
         "NULL, NULL, NULL, NULL, NULL, '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 30 and ktonummer = 8174",
         "30, 8174, 'Sperren (S Konto)', 1, 2, 2, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         "'1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 30 and ktonummer = 8622",
         "30, 8622, 'Erlöse aus Verkauf von Anlagevermögen', 2, 1, 2, 0, 0, 0, 0, 3010059, 3010059, 2009910, "
         "2518310, NULL, NULL, NULL, 'ANL_VERKAUF', '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 60 and ktonummer = 6400",
         "60, 6400, 'Versicherungen (ohne Gebäude und KFZ)', 2, 1, 1, 0, 0, 0, 0, 6010000, 6010000, 2009910, "
         "2522310, NULL, NULL, NULL, NULL, '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 60 and ktonummer = 7660",
         "60, 7660, 'Vorauszahlung Dauerfristverlängerung', 2, 1, 1, 0, 0, 0, 0, 1010870, 1010000, 2518610, "
         "2518610, NULL, NULL, NULL, NULL, '1980-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 40 and ktonummer = 13770",
         "40, 13770, 'Umbuchungen zwischen Bereichen / Sphären (1-4,9)', 2, 1, 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL, "
         "NULL, NULL, NULL, NULL, '2020-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 40 and ktonummer = 48490",
         "40, 48490, 'Erlöse aus Verkauf von Anlagevermögen', 2, 1, 1, 0, 0, 0, 0, 4010000, 4010000, 2010210, "
         "2518310, NULL, NULL, NULL, 'ANL_VERKAUF', '2020-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 40 and ktonummer = 68500",
         "40, 68500, 'Sonstiger Betriebsbedarf', 2, 1, 1, 0, 0, 0, 0, 4010000, 4010000, 2009910, 2518310, NULL, NULL, "
         "NULL, NULL, '2020-01-01', '2199-12-31'"},
        {"ktoplan_vorlage", "vereinsart_id = 40 and ktonummer = 90150",
         "40, 90150, 'Gegenkonto nicht abziehbare AfA für EÜR (automatisch / Ertrag)', 1, 2, 2, 0, 0, 0, 0, NULL, "
         "NULL, 9999910, 9999910, NULL, NULL, NULL, 'ANL_NICHT_ABZF_AFA_ERT', '2020-01-01', '2199-12-31'"},
    };
    // Both sides are compared as std::string, which the test framework prints readably. The table
    // and condition are added to the message because the rendered row does not name its table.
    for (const Zeile& f : faelle)
        EXPECT_EQ(zeileAlsText(db(), QString::fromUtf8(f.tabelle), QString::fromUtf8(f.bedingung)).toStdString(),
                  std::string(f.erwartet))
            << f.tabelle << " where " << f.bedingung;
}

// Within a chart type the classes follow each other from 0 to the top
// number, and their number and id follow the ranges.
TEST_F(ReferenzdatenTest, AccountClassesCoverTheirNumberRangeWithoutGapOrOverlap)
{
    // The highest account number of each chart type. Chart type 40 works with five-digit numbers
    // and therefore ends at 99999, the others at 9999.
    const std::pair<int, qint64> obergrenzen[] = {{10, 9999}, {20, 9999}, {30, 9999}, {40, 99999}, {60, 9999}};
    for (const auto& [vereinsart, oben] : obergrenzen) {
        // Adds the chart type to the failure messages from this pass of the loop, since a class
        // number alone would not tell which chart is meant.
        SCOPED_TRACE(vereinsart);
        Dataset q(db());
        // Sorting by the first number of the range is what makes the walk below work: each row is
        // compared with the end of the one before it.
        q.setSql(QStringLiteral("select klassennummer, id, von_kto, bis_kto from kontenklassen "
                                "where vereinsart_id = ? order by von_kto"));
        q.setParams({vereinsart});
        q.open();
        // The number at which the next class has to begin. It starts at 0, so a chart whose first
        // class begins later fails on its first row. In chart type 10 the class 1100 covers 0 to
        // 99, after which the next one must begin at 100.
        qint64 naechstes = 0;
        qint64 letzteKlasse = 0;
        for (q.first(); !q.eof(); q.next()) {
            const qint64 klasse = q.field(0).toInt64();
            // One equality covers both faults: a start above the expected number is a gap, a start
            // below it an overlap.
            EXPECT_EQ(q.field(2).toInt64(), naechstes) << "Klasse " << klasse;
            // A class may consist of a single number, as the one from 990 to 990 in chart type 20.
            // The end must not lie before the start, though: a range from 100 to 99 would
            // otherwise pass unnoticed, because the next class would again be expected at 100.
            EXPECT_GE(q.field(3).toInt64(), q.field(2).toInt64()) << "Klasse " << klasse;
            // Strictly greater, so that a class number can neither repeat within a chart type nor
            // run against the order of the ranges.
            EXPECT_GT(klasse, letzteKlasse);
            // The id is put together from the chart type, the class number and a closing 10. For
            // chart type 10 and class 1100 that is 10000000 + 110000 + 10 = 10110010.
            EXPECT_EQ(q.field(1).toInt64(), vereinsart * Q_INT64_C(1000000) + klasse * 100 + 10);
            // The range includes its last number, so the next one starts one above it.
            naechstes = q.field(3).toInt64() + 1;
            letzteKlasse = klasse;
        }
        // The loop only compares neighbours, so the end of the last class needs its own check. It
        // also catches a chart type without any classes: the loop then does not run, the expected
        // number stays 0 and the comparison fails.
        EXPECT_EQ(naechstes, oben + 1);
    }
}

// Runs the reload twice on a database with accounts and an asset and compares the contents before
// and after the second run. The user's tables are included because the reload touches accounts and
// assets as well as the reference tables.
TEST_F(ReferenzdatenTest, ASecondReloadGivesIdenticalTablesAndAccounts)
{
    const qint64 p = periodeAnlegen(10, QDate(2019, 1, 1));
    // BeginnWJ has just been set by periodeAnlegen, so the chart is made from the templates valid
    // on 2019-01-01.
    kontenplanAusVorlage(p, 10, BeginnWJ);
    // Key 2519010 is valid only up to 2018-12-31, before this period begins. The account thus
    // points to a key that has run out, a case in which a second reload could change something
    // again.
    kontoAnlegen(p, 857, QStringLiteral("Alte Pauschale"), 2519010, 2519010);
    // An asset whose depreciation began before the period, so that the asset table in the
    // comparison is not empty.
    anlageAnlegen(1, p, 9910995, QStringLiteral("2017-05-01"));
    // This first run may adjust the new accounts and the asset. The snapshot is taken only
    // afterwards, because the test asks whether the adjusted state is stable, not whether the
    // first run leaves everything alone.
    ReferenzdatenAktualisieren();

    // Rows from many tables go into one list, so both snapshots have to append the tables in the
    // same order. The rows are sorted by content, which leaves their physical order out of the
    // comparison.
    QStringList vorher;
    for (const QString& t : referenz_test::referenzTabellen())
        vorher << referenz_test::tabelleAlsText(db(), t);
    vorher << referenz_test::tabelleAlsText(db(), QStringLiteral("ktoplan"))
           << referenz_test::tabelleAlsText(db(), QStringLiteral("anlagenstammsatz"));

    ReferenzdatenAktualisieren();

    QStringList nachher;
    for (const QString& t : referenz_test::referenzTabellen())
        nachher << referenz_test::tabelleAlsText(db(), t);
    nachher << referenz_test::tabelleAlsText(db(), QStringLiteral("ktoplan"))
            << referenz_test::tabelleAlsText(db(), QStringLiteral("anlagenstammsatz"));
    EXPECT_EQ(nachher, vorher);
}

// A step that fails late leaves every table as the previous reload wrote it
// and the foreign keys switched on again.
TEST_F(ReferenzdatenTest, AFailedReloadLeavesThePreviousRows)
{
    // The period and its account give the reload something to change outside the reference tables,
    // so that the rollback can be checked there too.
    const qint64 p = periodeAnlegen(10, QDate(2019, 1, 1));
    // kontoAnlegen does not set kontenklassen_id. The column starts out as NULL, which the check
    // at the end of the test relies on.
    kontoAnlegen(p, 822, QStringLiteral("Porto"), 2009910, 2522310);
    // A mark in a table that the reload would put right. If it is still there afterwards, the
    // rewriting of that table did not happen or was undone.
    db().exec(QStringLiteral("update mwstschluessel set bezeichnung = 'vom letzten Laden' where id = 1010053"));
    // Removes the 34 classes of chart type 40, which a successful reload would bring back.
    db().exec(QStringLiteral("delete from kontenklassen where vereinsart_id = 40"));
    // Makes the first insert into euerschluessel fail. By then the reload may have emptied this
    // table and rewritten others, and all of that has to be taken back. The trigger fires only on
    // an insert, so the test depends on the reload treating this table as due for rewriting.
    db().exec(QStringLiteral("create trigger kaputt before insert on euerschluessel "
                             "begin select raise(abort, 'Datenträger voll'); end"));

    // The database error has to reach the caller as an AppError. A reload that swallowed it would
    // leave the caller believing that the data is current.
    EXPECT_THROW(ReferenzdatenAktualisieren(), AppError);

    // The mark set before the reload must have survived, although the intended text differs from
    // it.
    EXPECT_EQ(db().scalar(QStringLiteral("select bezeichnung from mwstschluessel where id = 1010053")).toString(),
              QStringLiteral("vom letzten Laden"));
    // 188 classes less the 34 deleted above are 154. A count of 188 would mean that the restored
    // classes were kept in spite of the failure.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from kontenklassen")), 154);
    // The full 102 rows from the fixture's first reload, not an empty or half-filled table.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from euerschluessel")), 102);
    EXPECT_EQ(db().scalar(QStringLiteral("select ausg_euerschluessel_id from ktoplan where ktonummer = 822"))
                  .toLongLong(),
              2522310);
    // The account still has no class. Any class assigned to it before the failure must have gone
    // with the rest of the work.
    EXPECT_EQ(db().scalar(QStringLiteral("select kontenklassen_id from ktoplan where ktonummer = 822")),
              QVariant());
    // SQLite ignores a change of its foreign key setting while a transaction is open. After a
    // failure the transaction therefore has to be ended before the keys can be switched on again,
    // and this check fails if the order is reversed.
    EXPECT_TRUE(db().foreignKeysOn());
    // No transaction may stay open, or later writes would unknowingly become part of it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Shows that VorlageUebernommen governs the account templates alone: with the flag off the class
// table is still put right while the templates stay as they are.
TEST_F(ReferenzdatenTest, TemplatesAreOnlyRewrittenWhenTheTemplateFlagIsSet)
{
    // Leaves a gap of 180 rows that shows whether the templates were written.
    db().exec(QStringLiteral("delete from ktoplan_vorlage where vereinsart_id = 60"));
    Form_DataCon->VorlageUebernommen = false;
    // The counterpart to the gap in the templates: a change in a table that must be rewritten
    // whatever the flag says.
    db().exec(QStringLiteral("update kontenklassen set klasse_bez1 = 'alt'"));

    ReferenzdatenAktualisieren();

    // The templates of chart type 60 are still missing, so 996 rows remain.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan_vorlage")), 1176 - 180);
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from kontenklassen where klasse_bez1 = 'alt'")), 0);

    // With the flag on again the same reload fills the gap. This proves that the flag held the
    // templates back, and not a wrong belief that they were current.
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan_vorlage")), 1176);
}

// Charts made from the templates, with their classes, keys and pooled
// assets, point only to rows the reload wrote.
TEST_F(ReferenzdatenTest, TheReloadLeavesNoForeignKeyViolation)
{
    struct Periode {
        int vereinsart;
        QDate beginn;
    };
    // One period for each chart type, in different years and one of them starting in July. The
    // reload runs once per period, so the accounts of earlier periods must survive the year-bound
    // rows being rewritten for later years.
    const Periode perioden[] = {{10, QDate(2018, 1, 1)}, {20, QDate(2019, 1, 1)}, {30, QDate(2021, 1, 1)},
                                {60, QDate(2022, 7, 1)}, {40, QDate(2024, 1, 1)}};
    qint64 anlage = 1;
    // Raised before use, so the periods get the club numbers 101 to 105 and can be told apart in
    // the database.
    qint64 vereinsnummer = 100;
    for (const Periode& per : perioden) {
        const qint64 p = periodeAnlegen(per.vereinsart, per.beginn, ++vereinsnummer);
        // The chart has to exist before the reload below, which assigns the classes to its
        // accounts.
        kontenplanAusVorlage(p, per.vereinsart, per.beginn);
        // Two assets per period, one in the class for pooled items and one in another class, both
        // starting depreciation on the first day of the period.
        anlageAnlegen(anlage++, p, 9911990, per.beginn.toString(QStringLiteral("yyyy-MM-dd")));
        anlageAnlegen(anlage++, p, 9910410, per.beginn.toString(QStringLiteral("yyyy-MM-dd")));
        // Called inside the loop because the reload works with the period that is current at the
        // time. After the loop only the last one would be.
        ReferenzdatenAktualisieren();
        // Comes after the reload, when the asset classes have been written for the year of this
        // period.
        SammelpostenKlassenZuordnen(1);
    }

    QStringList verletzt;
    for (const QString& v : db().foreignKeyViolations()) {
        // The words of a violation are separated by blanks, and the third one, index 2, is the
        // parent table. Only violations against reference tables or the period table count. Rows
        // written by the fixture may hold 0 in required columns the test does not care about, and
        // such a 0 can point nowhere in some other table.
        const QString eltern = v.section(u' ', 2, 2);
        if (referenz_test::referenzTabellen().contains(eltern) || eltern == QLatin1String("vereinsstamm"))
            verletzt << v;
    }
    // On failure the violations are printed one per line, which names the rows at fault.
    EXPECT_TRUE(verletzt.isEmpty()) << verletzt.join(u'\n').toStdString();
    // A foreign key that is NULL is no violation, so accounts without a class would slip through
    // the check above. They are counted separately, over the charts of all five periods.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan where kontenklassen_id is null")), 0);
}

// Ties three things together that must move at the same time when a new tax year is added: the end
// of the key figures, the last bookable day and the end of the tax keys.
TEST_F(ReferenzdatenTest, TheLastBookableDayIsTheEndOfTheKeyFigures)
{
    periodeAnlegen(10, QDate(2024, 1, 1));
    ReferenzdatenAktualisieren();

    // The dates are stored as year-month-day text, so the greatest text is also the latest day.
    EXPECT_EQ(db().scalar(QStringLiteral("select max(gueltig_bis) from mwstkennzahlen")).toString(),
              QStringLiteral("2024-12-31"));
    // The reload ends by taking that day as the last bookable one.
    EXPECT_EQ(DatMaxBuchung, QDate(2024, 12, 31));
    // No tax key may be valid beyond the last bookable day. Keys that end earlier, such as 6010151
    // at the end of 2018, are allowed.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from mwstschluessel where gueltig_bis > '2024-12-31'")), 0);
}

// Before any period is current (start of the program) the year-bound rows
// take today's year; the reload of the period opened next rewrites them.
TEST_F(ReferenzdatenTest, AReloadWithoutPeriodTakesTodaysYear)
{
    // Sets the program's clock to a fixed day. Without it the expected year would depend on the
    // clock setting the fixture starts with.
    env->now = QDateTime(QDate(2023, 3, 1), QTime(8, 0));
    ReferenzdatenAktualisieren();
    EXPECT_EQ(db().scalar(QStringLiteral("select euer_bezeichnung_2 from euerschluessel_av where id = 10043010"))
                  .toString(),
              QStringLiteral("Sammelposten 2023"));

    // The clock still stands in 2023 while the period begins in 2021. The check below therefore
    // proves that the year of the current period takes precedence over today's year.
    periodeAnlegen(20, QDate(2021, 1, 1));
    ReferenzdatenAktualisieren();
    EXPECT_EQ(db().scalar(QStringLiteral("select euer_bezeichnung_2 from euerschluessel_av where id = 10043010"))
                  .toString(),
              QStringLiteral("Sammelposten 2021"));
}

namespace {

// Every reference table with its rowids, as the reload leaves them.
QStringList referenzStand(Database& db)
{
    QStringList out;
    // Each line starts with the name of its table, so equal rows of two tables cannot be confused
    // and a failed comparison shows where it differs.
    for (const QString& t : referenz_test::referenzTabellen()) {
        // The rowid comes first because a row that only moved to another rowid counts as a change
        // here. tabelleAlsText leaves it out unless it is a column of the table.
        QStringList spalten{QStringLiteral("quote(rowid)")};
        for (const QString& s : db.columnNames(t))
            spalten << QStringLiteral("quote(%1)").arg(Database::quoted(s));
        Dataset q(db);
        // quote() turns NULL into the word NULL. Without it a single NULL column would make the
        // whole concatenated row NULL. It also keeps the kind of a value visible: the number 100
        // stays 100, the text is set in quotes and a blob appears in hexadecimal form.
        q.setSql(QStringLiteral("select %1 from %2 order by rowid")
                     .arg(spalten.join(QStringLiteral(" || ',' || ")), Database::quoted(t)));
        for (q.open(); !q.eof(); q.next())
            out << t + u':' + q.field(0).toString();
    }
    return out;
}

} // namespace

// A reload that finds its tables as its last rewrite left them leaves them
// so; one that finds any change, even of a value's kind alone, writes them
// anew. Either way the tables hold what a whole reload writes.
TEST_F(ReferenzdatenTest, AReloadRewritesExactlyTheTablesThatChangedSinceTheLastOne)
{
    // A name for the failure message and the statement that disturbs the tables. A null statement
    // stands for the case in which nothing was changed. The cases cover changes that a careless
    // comparison would miss: a number turned into a blob of the same digits, or a rate raised by
    // about 1.9e-14 at 19.0, which is lost when only fifteen digits are compared.
    const struct {
        const char* was;
        const char* sql;
    } faelle[] = {
        {"nichts", nullptr},
        {"Text", "update mwstschluessel set bezeichnung = bezeichnung || ' ' where id = 1010053"},
        {"Zahl als Blob", "update kontenklassen set von_kto = cast(von_kto as blob) where rowid = (select "
                          "min(rowid) from kontenklassen)"},
        {"letzte Stelle einer Kommazahl", "update mwstschluessel set ust_proz = ust_proz * (1 + 1e-15) where rowid "
                                          "= (select min(rowid) from mwstschluessel where ust_proz > 0)"},
        {"Vorlage", "update ktoplan_vorlage set ktobezeichnung = ktobezeichnung || ' ' where rowid = 17"},
        {"Zeile weg", "delete from euerschluessel_av where rowid = (select max(rowid) from euerschluessel_av)"},
        {"Zeile dazu", "insert into mwstsperrungen select * from mwstsperrungen limit 1"},
        {"andere Zeilennummer", "update anlagenklassen set rowid = rowid + 1000 where rowid = (select max(rowid) "
                                "from anlagenklassen)"},
        {"Stand ohne Tabellen", "delete from datenstand"},
    };
    // What a whole reload writes, with no stand recorded.
    db().exec(QStringLiteral("delete from datenstand"));
    // With the records in datenstand deleted the reload cannot take any table for current and has
    // to write them. Its result is the yardstick for the cases.
    ReferenzdatenAktualisieren();
    const QStringList ganz = referenzStand(db());
    // The cases share one database and build on each other: each needs the reload of the one
    // before it to have restored the tables. After a first failure the later messages may only be
    // consequences of it.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.sql) {
            // Deleting a row or changing its number could break a reference and be refused. The
            // keys are off for the disturbance only and on again before the reload, which thus
            // starts under normal conditions.
            db().setForeignKeys(false);
            db().exec(QString::fromUtf8(f.sql));
            db().setForeignKeys(true);
            // Makes sure the disturbance is visible in the snapshot, as the case would otherwise
            // pass without testing anything. Deleting the records in datenstand is exempt because
            // it leaves the tables themselves untouched. The name is compared as std::string since
            // two plain character pointers would be compared by address.
            ASSERT_TRUE(f.was == std::string("Stand ohne Tabellen") || referenzStand(db()) != ganz);
        }
        ReferenzdatenAktualisieren();
        // Compares the contents including the rowids. It cannot tell whether a table was skipped
        // or written again with the same result; the tests on writing further down do that.
        EXPECT_EQ(referenzStand(db()), ganz);
        // Three records must exist after each reload, also when they were deleted before it. A
        // missing one would make the next reload write its tables needlessly.
        EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from datenstand where art like 'referenz%'")), 3);
    }
}

// The rows bound to a year follow the year of each reload, also when the
// tables were current for another year just before.
TEST_F(ReferenzdatenTest, TheStandOfOneYearDoesNotHoldForAnother)
{
    const qint64 p2018 = periodeAnlegen(10, QDate(2018, 1, 1));
    ReferenzdatenAktualisieren();
    const QStringList jahr2018 = referenzStand(db());
    // A second club number beside the fixture's default. The id of the period is built from the
    // month and this number.
    const qint64 p2021 = periodeAnlegen(10, QDate(2021, 1, 1), 4712);
    ReferenzdatenAktualisieren();
    const QStringList jahr2021 = referenzStand(db());
    // If both years gave the same rows, the comparisons below would hold even for a reload that
    // ignored the year.
    ASSERT_NE(jahr2021, jahr2018);

    // Only switches the current period. Calling periodeAnlegen again would insert the same id a
    // second time.
    periodeWaehlen(p2018, 10, QDate(2018, 1, 1));
    ReferenzdatenAktualisieren();
    // The tables were intact just now, but for 2021. A reload that compared only their contents
    // with the last record and not the year would leave the wrong rows in place.
    EXPECT_EQ(referenzStand(db()), jahr2018);
    periodeWaehlen(p2021, 10, QDate(2021, 1, 1));
    ReferenzdatenAktualisieren();
    EXPECT_EQ(referenzStand(db()), jahr2021);
}

// The start of the club edition reloads every time: tables that are as the
// last reload left them are not written again.
TEST_F(ReferenzdatenTest, AReloadLeavesTablesAsItsLastOneLeftThem)
{
    // Collects the table name for each deleted row. Being temporary, it belongs to the connection
    // and is not part of the database under test.
    db().exec(QStringLiteral("create temp table geschrieben (tabelle text)"));
    // Rewriting a table deletes its old rows first, so a delete trigger reveals it. The triggers
    // have to be temporary too, since in SQLite an ordinary trigger cannot write to a table
    // outside its own database. vereinsart gets none; the next test checks how its rows are
    // handled.
    for (const QString& t : referenz_test::referenzTabellen())
        if (t != QLatin1String("vereinsart"))
            db().exec(QStringLiteral("create temp trigger %1_geloescht after delete on main.%1 "
                                     "begin insert into geschrieben values ('%1'); end")
                          .arg(t));
    // The fixture has already reloaded for the same year, so this run finds its own last result.
    ReferenzdatenAktualisieren();
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from geschrieben")), 0);

    // Changes a single row in one of the year-bound tables.
    db().exec(QStringLiteral("update euerschluessel set bezeichnung = 'geändert' where rowid = "
                             "(select min(rowid) from euerschluessel)"));
    ReferenzdatenAktualisieren();
    // The log holds one entry per deleted row, hence the distinct count. One changed row is enough
    // to have the whole group of three tables written again.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(distinct tabelle) from geschrieben")), 3)
        << "the three tables bound to the year are written again together";
    // The templates do not belong to the year-bound group, so the change must not cause their 1176
    // rows to be rewritten.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from geschrieben where tabelle = 'ktoplan_vorlage'")), 0);
}

// Every start reloads: with nothing changed it must not write a row (a write
// costs the start a journal and its syncs), and a changed chart variant row
// is still put right.
TEST_F(ReferenzdatenTest, AReloadWithNothingChangedWritesNoRow)
{
    ReferenzdatenAktualisieren();
    // total_changes() counts the rows inserted, updated or deleted since the connection was
    // opened. Updates that set a column to the value it already has are counted as well, so even a
    // harmless-looking rewrite shows up. Reading the counter does not raise it.
    const qint64 vorher = anzahl(db(), QStringLiteral("select total_changes()"));
    ReferenzdatenAktualisieren();
    EXPECT_EQ(anzahl(db(), QStringLiteral("select total_changes()")), vorher);

    // Puts a wrong value into a row whose correct number is 5. Skipping unchanged rows must not
    // lead to skipping this one.
    db().exec(QStringLiteral("update vereinsart set anzahl_bereiche = 4 where id = 40"));
    ReferenzdatenAktualisieren();
    EXPECT_EQ(anzahl(db(), QStringLiteral("select anzahl_bereiche from vereinsart where id = 40")), 5);
}
