/*
 * Checks the text that the accounting export and the clipboard export build from bookings in a
 * test database. The layout tests insert bookings through one helper, run an exporter in a given
 * chart mode, decode the result from Windows-1252 and cut it at line feeds and tabs. The mode
 * decides which columns exist, so cells are addressed by an index that holds for that mode only.
 * The period comes from globals set before each fixture test, and the inserted rows must carry the
 * same period id. The proposed file name and the amount text are tested without the fixture.
 */
#include "ProgramEnvironment.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Exports.h"
#include "platform/sql/Database.h"
#include "platform/text/Codepage.h"
#include "platform/text/Formats.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

class GdpduTest : public DataModuleTest {
protected:
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Set after the base set-up so that these values replace whatever it leaves. buchung()
        // writes the same period id into its rows, which ties them to the period being exported.
        AktVereinsstammID = kPeriode;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
    }

    // Writes one booking and its statistics row. The id doubles as counter and document number, so
    // a test can recognise a line by it. Entries in b and s replace a default of the same name or
    // add a further column; a name that is not a column makes the insert fail.
    void buchung(qint64 id, const char* art, double betrag, const QVariantMap& b = {}, const QVariantMap& s = {})
    {
        Database& db = Form_DataCon->FDConnection;
        // Foreign keys stay off while this object lives, because the rows name accounts by bare
        // ids such as 1 and 2 that are not created here.
        ForeignKeysOff aus(db);
        QVariantMap bz = {{"vereinsstamm_id", kPeriode}, {"zaehler_verein_per", id}, {"id", id}, {"belegnummer", id},
                          {"datum", "2024-03-01"}, {"betrag_eingabe", betrag}, {"finkto_ktoplan_id", 1},
                          {"gegenkto_ktoplan_id", 2}, {"bemerkung", "Text"}, {"bank_man_uebern", 0},
                          {"erstell_zeit", "2024-03-01 10:00:00"}, {"erstell_user", "Kasse"}, {"geloescht", 2},
                          {"art", q(art)}, {"haupt_sort_kennz", 10}};
        for (auto it = b.begin(); it != b.end(); ++it)
            bz[it.key()] = it.value();
        QVariantMap sz = {{"buchungen_id", id}, {"finkto_ktonummer", 1000}, {"finkto_ktobezeichnung", "Kasse"},
                          {"gegenkto_ktonummer", 8200}, {"gegenkto_ktobezeichnung", "Beiträge"}};
        for (auto it = s.begin(); it != s.end(); ++it)
            sz[it.key()] = it.value();
        for (const auto& [tabelle, werte] : {std::pair{QStringLiteral("buchungen"), bz}, std::pair{QStringLiteral("buchungen_statistik"), sz}}) {
            QStringList fragen(werte.size(), QStringLiteral("?"));
            // keys() and values() of a QVariantMap both follow key order, so the n-th placeholder
            // receives the value of the n-th column without a separate list.
            db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabelle, werte.keys().join(u','), fragen.join(u',')),
                    werte.values());
        }
    }

    // Returns the decoded lines, heading first. The text has to end with a line feed, which leaves
    // one empty piece after the split; that piece is checked and removed, so the size is the
    // heading plus the booking lines.
    QStringList zeilen(int modus)
    {
        ExportTextDatei d;
        GDPDU_DateiFuellen(d, modus);
        QStringList z = Codepage::fromWindows1252(d.inhalt()).split(u'\n');
        EXPECT_EQ(z.takeLast(), QString());
        return z;
    }
};

} // namespace

TEST_F(GdpduTest, SplitBookingGivesOneLineWithARowPerArea)
{
    buchung(1, "Sachkontenbuchung", 100, {{"prozent_i", 60}, {"prozent_w", 40}},
            {{"buch_betr_i", 60}, {"buch_betr_w", 40}, {"buch_betr_ein_i", 60}, {"buch_betr_ein_w", 40},
             {"ust_schluessel_num", 10}, {"ust_bemess_wert_ber_w", 40}, {"ust_bem_kz_num", 81}, {"ust_steu_kz_num", 0}});
    const QStringList z = zeilen(4);
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z[0].split(u'\t').size(), 27);
    EXPECT_TRUE(z[0].startsWith(q("Buchungszaehler\tBelegnummer")));
    const QStringList rows = z[1].split(u'\r');
    ASSERT_EQ(rows.size(), 2);
    const QStringList i = rows[0].split(u'\t'), w = rows[1].split(u'\t');
    ASSERT_EQ(i.size(), 27);
    ASSERT_EQ(w.size(), 27);
    EXPECT_EQ(i[0], u"1");
    EXPECT_EQ(w[0], u"1");
    EXPECT_EQ(i[2], u"01.03.2024");
    EXPECT_EQ(i[8], u"60,00");
    EXPECT_EQ(w[8], u"40,00");
    EXPECT_EQ(i[9], u"Sachkontenbuchung");
    EXPECT_EQ(i[15], u"I");
    EXPECT_EQ(i[16], u"I-8200");
    EXPECT_EQ(w[16], u"W-8200");
    EXPECT_EQ(i[19], QString());
    EXPECT_EQ(w[19], u"81");
    EXPECT_EQ(w[20], u"40,00");
    EXPECT_EQ(w[21], QString());
    EXPECT_EQ(w[25], u"Kasse");
    EXPECT_EQ(w[26], u"2024-03-01 10:00:00");
}

// The opening booking 5 comes first and gets number 1, booking 1 gets 2, booking 2 uses up 3
// without a line, and bookings 3 and 4 get 4 and 5. The deleted booking 6 and the
// Analgenperiodeneroeffnung take neither a line nor a number.
TEST_F(GdpduTest, KindsNumbersAndTheLayoutWithoutAreas)
{
    buchung(1, "Finanzkontenumbuchung", -1234.5, {{"bemerkung", "Geld\r\nzur\tBank"}});
    buchung(2, "Sachkontenbuchung", 10, {{"datum", "2024-03-02"}});  // no area: no line, but a number
    buchung(3, "Abschreibungen", -5, {{"datum", "2024-03-03"}, {"prozent_i", 100}}, {{"buch_betr_i", -5}, {"buch_betr_aus_i", -5}});
    buchung(4, "Anlagenzugang", 500, {{"datum", "2024-03-04"}});
    buchung(5, "Finanzkonteneröffnung", 7, {{"datum", "2024-01-01"}, {"haupt_sort_kennz", 1}});
    buchung(6, "Finanzkonteneröffnung", 7, {{"geloescht", 1}});
    buchung(7, "Analgenperiodeneroeffnung", 7);
    const QStringList z = zeilen(0);
    ASSERT_EQ(z.size(), 5);
    EXPECT_EQ(z[0].split(u'\t').size(), 25);
    QStringList nummern;
    for (int n = 1; n < z.size(); ++n) {
        const QStringList c = z[n].split(u'\t');
        ASSERT_EQ(c.size(), 25) << n;
        nummern << c[0];
    }
    EXPECT_EQ(nummern, QStringList({"1", "2", "4", "5"}));
    const QStringList er = z[1].split(u'\t');
    EXPECT_EQ(er[9], q("Finanzkonteneröffnung"));
    EXPECT_EQ(er[10], u"7,00");
    const QStringList um = z[2].split(u'\t');
    // Carriage return, line feed and tab separate cells and rows in the output, so each becomes a
    // space in the remark. The pair \r\n therefore leaves two spaces.
    EXPECT_EQ(um[3], u"Geld  zur Bank");
    EXPECT_EQ(um[8], u"-1.234,50");
    EXPECT_EQ(um[12], u"-1.234,50");
    const QStringList af = z[3].split(u'\t');
    EXPECT_EQ(af[9], u"Sachkontenbuchung");
    EXPECT_EQ(af[14], u"-5,00");
    EXPECT_EQ(af[24], q("siehe Anlagen Änderungshistorie"));
    const QStringList zu = z[4].split(u'\t');
    EXPECT_EQ(zu[9], q("Aktivierung Anlagevermögen"));
    EXPECT_EQ(zu[11], u"500,00");
    EXPECT_EQ(zu[24], q("siehe Anlagen Änderungshistorie"));
}

// The purchase line has a head row without an area and one row for each area with input tax. The
// head shows the amount without tax: -1190 less -190 gives -1.000,00. The tax follows as -100 for
// W and -90 for S, with 0,00 as the booking amount in row W.
TEST_F(GdpduTest, AssetPurchaseWithInputTaxInTwoAreas)
{
    buchung(1, "Anlagenkauf", -1190, {},
            {{"buch_betr_ges", -190}, {"vst_steuer_wert_ber_w", -100}, {"vst_steuer_wert_ber_s", -90},
             {"buch_betr_aus_w", -100}, {"buch_betr_aus_s", -90}, {"vst_steu_kz_num", 66}});
    // In mode 5 the area is a code in prozent_i, not a percentage: the 9 comes out as area S.
    buchung(2, "Sachkontenbuchung", 9, {{"datum", "2024-03-05"}, {"prozent_i", 9}}, {{"buch_betr_s", 9}});
    const QStringList z = zeilen(5);
    ASSERT_EQ(z.size(), 3);
    EXPECT_TRUE(z[0].contains(u"Vereinsbereich (I V W Z S)"));
    const QStringList rows = z[1].split(u'\r');
    ASSERT_EQ(rows.size(), 3);
    const QStringList kopf = rows[0].split(u'\t');
    EXPECT_EQ(kopf[9], q("Zukauf Anlagevermögen Aktivierung"));
    EXPECT_EQ(kopf[11], u"-1.000,00");
    EXPECT_EQ(kopf[15], QString());
    const QStringList w = rows[1].split(u'\t'), s = rows[2].split(u'\t');
    EXPECT_EQ(w[8], u"0,00");
    EXPECT_EQ(w[9], q("Zukauf Anlagevermögen Vorsteuerbuchung"));
    EXPECT_EQ(w[15], u"W");
    EXPECT_EQ(w[23], u"66");
    EXPECT_EQ(w[24], u"-100,00");
    EXPECT_EQ(s[15], u"S");
    EXPECT_EQ(s[14], u"-90,00");
    EXPECT_EQ(z[2].split(u'\t')[15], u"S");
}

TEST(GdpduDatei, ProposedName)
{
    EXPECT_EQ(GDPDUDateinameVorschlag(QStringLiteral("4711"), QDateTime(QDate(2024, 3, 15), QTime(14, 7, 33))),
              u"Export_4711_2024_03_15_14_07_07_33.csv");
}

// The short form covers both sides of a transfer as two ordinary lines. The line feed at the end
// is not removed here, so the four pieces are heading, two bookings and an empty rest. Heading and
// lines end with a tab, which the exact comparison includes.
TEST_F(GdpduTest, ClipboardShortFormOfATransfer)
{
    buchung(1, "Finanzkontenumbuchung", 100);
    buchung(2, "Finanzkontenumbuchung", -100, {{"finkto_ktoplan_id", 3}});
    ExportTextDatei d;
    Export_UeberschriftSchreiben(d, 0, 4, true);
    Export_ZeilenSchreiben(d, 0, 4, true);
    const QStringList z = Codepage::fromWindows1252(d.inhalt()).split(u'\n');
    ASSERT_EQ(z.size(), 4);
    EXPECT_TRUE(z[0].endsWith(u"Betrag Ausgabe (ertragswirksam)\t"));
    EXPECT_EQ(z[1], q("1\t1\t01.03.2024\tText\t1000\tKasse\t8200\tBeiträge\t100,00\tFinanzkontenumbuchung\t\t\t100,00\t\t\t"));
    EXPECT_TRUE(z[2].startsWith(u"2\t2\t"));
}

TEST_F(GdpduTest, ClipboardDetailedFormByChartModeAndVat)
{
    buchung(1, "Sachkontenbuchung", 119, {{"prozent_i", 100}, {"mwst_beruecks_i", 1}, {"mwst_beruecks_w", 2}},
            {{"buch_betr_i", 119}, {"ust_schluessel_num", 10}, {"ust_bemess_wert_ber_gesamt", 100},
             {"ust_bem_kz_num", 81}, {"ust_bemess_wert_ber_i", 100}, {"ust_steuer_wert_ber_i", 19}, {"netto_ges", 100}});
    buchung(2, "Anlagenzugang", 500, {{"datum", "2024-03-02"}});
    struct Case { int modus; bool ust; int spalten; };
    // The sums spell out the column blocks: 15 common columns, the area columns, 9 for VAT, the
    // VAT columns by area and 2 closing ones. Mode 4 with VAT gives 50, mode 5 gives 46, and mode
    // 0 has 17 without VAT and 26 with it.
    const Case cases[] = {{4, true, 15 + 8 + 9 + 16 + 2}, {5, true, 15 + 5 + 9 + 15 + 2}, {0, false, 17}, {0, true, 15 + 9 + 2}};
    for (const Case& c : cases) {
        ExportTextDatei d;
        Export_UeberschriftSchreiben(d, 1, c.modus, c.ust);
        Export_ZeilenSchreiben(d, 1, c.modus, c.ust);
        const QStringList z = Codepage::fromWindows1252(d.inhalt()).split(u'\n');
        ASSERT_EQ(z.size(), 4) << c.modus;
        // Heading and lines must have equal widths, or the values would slide under the wrong
        // titles when pasted.
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(z[n].split(u'\t').size(), c.spalten) << c.modus << " line " << n;
        EXPECT_TRUE(z[2].endsWith(q("\tKasse\tsiehe Anlagen Änderungshistorie")));
        EXPECT_TRUE(z[1].endsWith(u"\tKasse\t2024-03-01 10:00:00"));
    }
    ExportTextDatei d;
    Export_ZeilenSchreiben(d, 1, 4, true);
    const QStringList c = Codepage::fromWindows1252(d.inhalt()).split(u'\n')[0].split(u'\t');
    // After the 15 columns and 8 area columns: VAT key, name, base pair, tax pair, input pair, net.
    EXPECT_EQ(c.mid(23, 9), QStringList({"10", "", "81", "100,00", "", "", "", "", "100,00"}));
    EXPECT_EQ(c.mid(32, 4), QStringList({"ja", "100,00", "19,00", "0,00"}));
    EXPECT_EQ(c.mid(44, 4), QStringList({"nein", "", "", ""}));
}

TEST_F(GdpduTest, ClipboardRunWaitsOnceAndReportsOnlyWhatTheClipboardHolds)
{
    buchung(1, "Finanzkontenumbuchung", 100);
    AnzahlVerBereiche = 4;
    UStAktiv = false;
    // Cleared so that the comparison below counts the waits of this run alone; a second wait would
    // make the vector longer.
    env->waits.clear();
    ASSERT_TRUE(ClipboardExportAusfuehren(0));
    EXPECT_EQ(env->waits, std::vector<int>({1000}));
    QFile f(Datenpfad + QStringLiteral("Tmp/Export_tmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Codepage::fromWindows1252(f.readAll()));
    EXPECT_EQ(env->messages().texts.last(), ClipboardExportMeldung());
}

// The expected text is computed with the general formatter, so GdpduBetragText has to agree with
// the mask in grouping, sign and rounding. Fixed separators keep the comparison independent of the
// locale of the machine.
TEST(GdpduBetrag, WritesWhatTheGeneralMaskWrites)
{
    FormatSettings fs = localeFormatDefaults();
    fs.decimalSeparator = u',';
    fs.thousandSeparator = u'.';
    // The values lie on both sides of rounding and grouping limits and reach the largest qint64
    // and its negative. The trace names the raw value that failed.
    const qint64 werte[] = {0, 1, 49, 50, -49, -50, 99, 5000, -5000, 12345, 999949, 999950, 1234567895, -1234567895,
                            123456789012345, -123456789012345, Q_INT64_C(9223372036854775807),
                            Q_INT64_C(-9223372036854775807)};
    for (qint64 r : werte) {
        SCOPED_TRACE(r);
        const Money m = Money::fromRaw(r);
        EXPECT_EQ(GdpduBetragText(m), formatFloat(QStringLiteral("#,##0.00;-#,##0.00"), m, fs));
    }
}
