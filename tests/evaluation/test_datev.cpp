/*
 * Checks the DATEV export from the stored booking to the finished line. The tests put rows into
 * the database with buchung(), run the writers for header, column titles and bookings through
 * exportZeilen(), and cut the result into fields with datevFelder() to compare them with expected
 * values or with a real sample file. The export also reads global state such as the period, the
 * edition and the chart mode; SetUp() gives it defaults, and a test that needs others must change
 * them before it exports. Tax keys, service dates, the proposed file name and the writing to disk
 * are tested without a database.
 */
#include "ProgramEnvironment.h"
#include "RealData.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_DATEV.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Codepage.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Splits a DATEV line at ";" outside quotes, keeping the quotes.
QStringList datevFelder(QStringView zeile)
{
    QStringList f;
    QString cur;
    bool inQuote = false;
    for (QChar c : zeile) {
        // A doubled quote inside a text flips the state twice and so leaves it unchanged, which is
        // why escaped quotes need no case of their own. The line "a;b";;5 gives three fields:
        // "a;b" with its quotes, an empty one, and 5.
        if (c == u'"')
            inQuote = !inQuote;
        if (c == u';' && !inQuote) {
            f << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no separator behind it, so it is added here. A line that ends in ";"
    // therefore yields a trailing empty field, which the checks for exactly 116 fields rely on.
    f << cur;
    return f;
}

// Returns the sample as decoded lines without empty ones, so the final line break adds no entry.
// The tests count on the order: index 0 is the header, 1 the column titles, and the bookings start
// at 2.
QStringList sampleZeilen()
{
    const QString text = Codepage::fromWindows1252(realDataBytes(QStringLiteral("datev_sample_extf510_fmt7_buchungsstapel.csv")));
    QStringList z = text.split(QStringLiteral("\r\n"));
    z.removeAll(QString());
    return z;
}

// Looks at the first character only, which works because datevFelder() keeps the quotes. An empty
// field counts as bare, while a field holding just two quotes counts as quoted.
bool gequotet(const QString& feld) { return feld.startsWith(u'"'); }

// One booking for buchung(). The tests fill it by position, so a new member belongs at the end, or
// the existing rows shift their values. Numbers are given as text and converted on insert; in the
// members that default to nullptr, nullptr means that the column stays null.
struct Zeile {
    qint64 id;
    const char* art;
    const char* datum;
    const char* betrag;
    int fin;
    int gegen;
    const char* beleg = "1";
    const char* bemerkung = "Text";
    const char* ustNum = nullptr;
    const char* ustDatev = nullptr;
    const char* prozentI = "100";
    const char* mwst = nullptr;
    // Rows with 2 are exported; BookingLinesPerKind sets 1 on one row and expects it to be
    // missing.
    int geloescht = 2;
    // 0 stands for kPeriode; any other value puts the booking into a different period.
    qint64 periode = 0;
};

// Supplies a 2024 fiscal year, edition "V" and chart mode 4 to every test, set again before each
// one, so a test may change these globals without restoring them for the next test of this
// fixture.
class DatevTest : public DataModuleTest {
protected:
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

    void SetUp() override
    {
        DataModuleTest::SetUp();
        AktVereinsstammID = kPeriode;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
        Edition = QStringLiteral("V");
        AnzahlVerBereiche = 4;
        AktNutzer = QStringLiteral("Kasse");
    }

    Database& db() { return Form_DataCon->FDConnection; }

    // Writes a booking as two linked rows, one in buchungen and one in buchungen_statistik.
    // Foreign keys are off meanwhile, because the account ids used here are free numbers that need
    // not exist as accounts. The id also serves as the counter, so it must be unique within a
    // test, even across periods.
    void buchung(const Zeile& z)
    {
        ForeignKeysOff aus(db());
        auto wert = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        db().exec(QStringLiteral(
                      "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe,"
                      " finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, prozent_i, mwst_prozent, bank_man_uebern,"
                      " erstell_zeit, erstell_user, geloescht, art, haupt_sort_kennz)"
                      " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '2024-01-01 00:00:00', 'x', ?, ?, 10)"),
                  {z.periode ? z.periode : kPeriode, z.id, z.id, wert(z.beleg), QString::fromLatin1(z.datum),
                   QString::fromLatin1(z.betrag).toDouble(), z.fin, z.gegen, wert(z.bemerkung),
                   QString::fromLatin1(z.prozentI).toDouble(), z.mwst ? QVariant(QString::fromLatin1(z.mwst).toDouble()) : QVariant(),
                   z.geloescht, QString::fromUtf8(z.art)});
        // The account number is simply the id, so 1200 becomes number 1200 with the title "Konto
        // 1200", and a test can read its expected account straight from the row it inserted.
        db().exec(QStringLiteral(
                      "insert into buchungen_statistik (buchungen_id, finkto_ktonummer, finkto_ktobezeichnung,"
                      " gegenkto_ktonummer, gegenkto_ktobezeichnung, ust_schluessel_num, ust_schluessel_datev)"
                      " values (?, ?, ?, ?, ?, ?, ?)"),
                  {z.id, z.fin, QStringLiteral("Konto %1").arg(z.fin), z.gegen, QStringLiteral("Konto %1").arg(z.gegen),
                   z.ustNum ? QVariant(QString::fromLatin1(z.ustNum).toInt()) : QVariant(),
                   z.ustDatev ? QVariant(QString::fromLatin1(z.ustDatev).toInt()) : QVariant()});
    }

    // Runs the three writers on one buffer in file order, so index 0 is the header, 1 the titles,
    // and bookings follow from 2. Each line ends in a line feed, so splitting leaves an empty last
    // piece, which removeLast() drops: header, titles and four bookings give seven pieces and six
    // lines. If the final line feed were missing, a real line would be lost instead.
    QStringList exportZeilen(QDate von = QDate(2024, 1, 1), QDate bis = QDate(2024, 12, 31))
    {
        ExportTextDatei datei;
        DATEV_KopfzeileSchreiben(datei, QStringLiteral("63021"), QStringLiteral("55003"), von, bis);
        DATEV_SpaltenueberschriftSchreiben(datei);
        DATEV_BuchungszeilenSchreiben(datei, von, bis);
        EXPECT_TRUE(datei.inhalt().endsWith('\n'));
        EXPECT_FALSE(datei.inhalt().contains('\r'));
        QStringList z = Codepage::fromWindows1252(datei.inhalt()).split(u'\n');
        z.removeLast();
        return z;
    }
};

} // namespace

TEST_F(DatevTest, HeaderPerEditionAndChartModeWithTheSampleFieldKinds)
{
    SKIP_WITHOUT_REAL_DATA();
    // Mode 5 changes both the account length and the chart field, to 5 and "42". Edition "E" keeps
    // length 4 but gets "04" instead of "49".
    struct Case { const char* edition; int modus; const char* laenge; const char* rahmen; };
    const Case cases[] = {{"V", 4, "4", "\"49\""}, {"V", 0, "4", "\"49\""}, {"V", 5, "5", "\"42\""}, {"E", 0, "4", "\"04\""}};
    const QStringList sample = datevFelder(sampleZeilen()[0]);
    ASSERT_EQ(sample.size(), 31);
    for (const Case& c : cases) {
        Edition = QString::fromLatin1(c.edition);
        AnzahlVerBereiche = c.modus;
        const QStringList f = datevFelder(exportZeilen(QDate(2024, 2, 1), QDate(2024, 3, 31))[0]);
        ASSERT_EQ(f.size(), 31);
        EXPECT_EQ(f[13], QString::fromLatin1(c.laenge));
        EXPECT_EQ(f[26], QString::fromLatin1(c.rahmen));
        // The export range of February and March differs from the fiscal year on purpose of this
        // check: field 13 must show the year's start, 20240101, while fields 15 and 16 show the
        // range passed in. The creation time is a constant, so it holds only while the test
        // environment keeps the clock fixed. The f[13] entry compares with itself, as its value
        // was checked above.
        const QStringList fest = {"\"EXTF\"", "510", "21", "\"Buchungsstapel\"", "7", "20240615090500000", "", "\"QJ\"",
                                  "\"Kasse \"", "\"\"", "55003", "63021", "20240101", f[13], "20240201", "20240331",
                                  "\"Export KVR Programm\"", "\"\"", "1", "0", "1", "\"EUR\""};
        for (int i = 0; i < fest.size(); ++i)
            EXPECT_EQ(f[i], fest[i]) << "field " << i + 1;
        // Beyond the values, each field must be quoted or bare just as in the sample. Index 26 is
        // left out here; its quoted value is already pinned by the check on c.rahmen.
        for (int i = 0; i < 31; ++i) {
            if (i != 26) {
                EXPECT_EQ(gequotet(f[i]), gequotet(sample[i])) << "field " << i + 1;
            }
        }
    }
}

TEST_F(DatevTest, ColumnTitlesAreThoseOfDatevsOwnFile)
{
    SKIP_WITHOUT_REAL_DATA();
    EXPECT_EQ(exportZeilen()[1], sampleZeilen()[1]);
    EXPECT_EQ(DatevSpaltentitel().size(), 116);
}

TEST_F(DatevTest, BookingLinesPerKind)
{
    // Two rows describe the same transfer, seen from either account. The export must contain it
    // once, as the line of account 1000 against 1200.
    buchung({1, "Finanzkontenumbuchung", "2024-03-01", "100", 1000, 1200, "7", "Bargeld"});      // cash side
    buchung({2, "Finanzkontenumbuchung", "2024-03-01", "-100", 1200, 1000, "7", "Bargeld"});     // bank side
    buchung({3, "Sachkontenbuchung", "2024-03-02", "-50", 100, 5, "8", "Strom \"Mai\"\nund\tJuni"});
    buchung({4, "Anlagenkauf", "2024-03-03", "0", 40450, 1200, "9", "Gebühr"});
    buchung({5, "Sachkontenbuchung", "2024-03-04", "12.3456", 1200, 4000, "10", "Spende"});
    buchung({6, "Sachkontenbuchung", "2024-03-05", "10", 1200, 4000, "11", "Direkt", "880", "0"});
    // From here on, every row has a reason to be left out: key 880, a depreciation, an account
    // opening, the deleted mark 1, a date after the range, and a foreign period. Only bookings 1,
    // 3, 4 and 5 remain.
    buchung({7, "Abschreibungen", "2024-03-05", "10", 1200, 4000});
    buchung({8, "Finanzkonteneröffnung", "2024-01-01", "10", 1200, 9000});
    buchung({9, "Sachkontenbuchung", "2024-03-05", "10", 1200, 4000, "12", "gelöscht", nullptr, nullptr, "100", nullptr, 1});
    buchung({10, "Sachkontenbuchung", "2025-01-05", "10", 1200, 4000});
    buchung({11, "Sachkontenbuchung", "2024-03-05", "10", 1200, 4000, "13", "andere Periode", nullptr, nullptr, "100", nullptr, 2, 42});

    const QStringList z = exportZeilen();
    ASSERT_EQ(z.size(), 2 + 4);
    // The sign moves into its own field: -50 becomes 50,00 with "H", while positive and zero
    // amounts get "S". Amounts show at least two decimals, yet 12.3456 keeps its four. Account 100
    // is padded to 0100, and contra account 5 to 05. The date is day and month, so 2024-03-02
    // becomes 0203. In texts, quotes are doubled, and the line break and tab turn into blanks so
    // that the booking stays on one line.
    struct Erwartet { const char* umsatz; const char* sh; const char* konto; const char* gegen; const char* datum;
                      const char* beleg; const char* text; };
    // Ordered by financial account id, then date.
    const Erwartet e[] = {
        {"50,00", "\"H\"", "0100", "05", "0203", "\"8\"", "\"Strom \"\"Mai\"\" und Juni\""},
        {"100,00", "\"S\"", "1000", "1200", "0103", "\"7\"", "\"Bargeld\""},
        {"12,3456", "\"S\"", "1200", "4000", "0403", "\"10\"", "\"Spende\""},
        {"0,00", "\"S\"", "40450", "1200", "0303", "\"9\"", "\"Gebühr\""},
    };
    for (int i = 0; i < 4; ++i) {
        const QStringList f = datevFelder(z[2 + i]);
        ASSERT_EQ(f.size(), 116) << i;
        EXPECT_EQ(f[0], q(e[i].umsatz)) << i;
        EXPECT_EQ(f[1], q(e[i].sh)) << i;
        EXPECT_EQ(f[6], q(e[i].konto)) << i;
        EXPECT_EQ(f[7], q(e[i].gegen)) << i;
        EXPECT_EQ(f[9], q(e[i].datum)) << i;
        EXPECT_EQ(f[10], q(e[i].beleg)) << i;
        EXPECT_EQ(f[13], q(e[i].text)) << i;
        // These rows have no tax key and run in mode 4, so the key field and the area field at
        // index 36 are empty but still quoted. The last two fields are empty without quotes.
        EXPECT_EQ(f[8], u"\"\"") << i;
        EXPECT_EQ(f[36], u"\"\"") << i;
        EXPECT_EQ(f[113], u"1") << i;
        EXPECT_EQ(f[114], QString()) << i;
        EXPECT_EQ(f[115], QString()) << i;
    }
}

TEST_F(DatevTest, FieldKindsMatchDatevsOwnLines)
{
    SKIP_WITHOUT_REAL_DATA();
    buchung({1, "Sachkontenbuchung", "2024-03-02", "-50", 1200, 4000, "8", "Text", "10", "3"});
    const QStringList unsere = datevFelder(exportZeilen()[2]);
    const QStringList sample = sampleZeilen();
    for (int i = 0; i < 116; ++i) {
        // Sample lines may differ in whether they quote a field, so the majority decides. On a
        // tie, the field is expected to be bare.
        int quoted = 0, bare = 0;
        for (int n = 2; n < sample.size(); ++n) {
            if (gequotet(datevFelder(sample[n])[i]))
                ++quoted;
            else
                ++bare;
        }
        EXPECT_EQ(gequotet(unsere[i]), quoted > bare) << "field " << i + 1;
    }
}

// In mode 5, index 36 takes its value from prozent_i: 9 gives "9", and 0 gives an empty quoted
// field. In mode 4, BookingLinesPerKind expects it empty even though prozent_i is 100.
TEST_F(DatevTest, AreaCodeInChartModeFive)
{
    AnzahlVerBereiche = 5;
    buchung({1, "Sachkontenbuchung", "2024-03-02", "-50", 1200, 4000, "8", "a", nullptr, nullptr, "9"});
    buchung({2, "Sachkontenbuchung", "2024-03-03", "-50", 1200, 4000, "9", "b", nullptr, nullptr, "0"});
    const QStringList z = exportZeilen();
    EXPECT_EQ(datevFelder(z[2])[36], u"\"9\"");
    EXPECT_EQ(datevFelder(z[3])[36], u"\"\"");
}

TEST(DatevSchluessel, BuKeyAndServiceDateAtTheWindowBounds)
{
    // The special rules apply when the fiscal year begins between 2019-06-02 and 2022-12-31; the
    // last four rows test both edges. Inside, keys 110 and 112 take their key from the rate: 16
    // gives 53 or 59, and 5 gives 52 or 58. The service date is pulled into the period of the
    // rate: at 16 per cent, March moves up to 0107 and February 2021 back to 3112, while at 19 per
    // cent, August 2020 goes back to 3006. An unknown rate such as 16.5 keeps 99 and its own date.
    struct Case { const char* beginn; const char* num; const char* datev; const char* satz; const char* datum;
                  const char* bu; const char* leistung; };
    const Case cases[] = {
        {"2024-01-01", "", "", "", "2024-03-15", "", ""},
        {"2024-01-01", "870", "5", "19", "2024-03-15", "", ""},
        {"2024-01-01", "0", "5", "19", "2024-03-15", "", ""},
        {"2024-01-01", "10", "0", "19", "2024-03-15", "99", ""},
        {"2024-01-01", "10", "", "19", "2024-03-15", "99", ""},
        {"2024-01-01", "10", "3", "19", "2024-03-15", "3", ""},
        {"2020-01-01", "110", "99", "16", "2020-03-15", "53", "0107"},
        {"2020-01-01", "110", "99", "5", "2020-03-15", "52", "0107"},
        {"2020-01-01", "112", "99", "16", "2020-03-15", "59", "0107"},
        {"2020-01-01", "112", "99", "5", "2020-12-31", "58", "3112"},
        {"2020-01-01", "10", "53", "19", "2020-08-15", "53", "3006"},
        {"2020-01-01", "10", "53", "16", "2020-08-15", "53", "1508"},
        {"2020-01-01", "10", "99", "16", "2020-08-15", "99", "1508"},
        {"2020-01-01", "110", "99", "16.5", "2020-03-15", "99", "1503"},
        {"2020-07-01", "110", "99", "16", "2021-02-15", "53", "3112"},
        {"2019-06-01", "110", "99", "16", "2020-03-15", "99", ""},
        {"2023-01-01", "110", "99", "16", "2020-03-15", "99", ""},
        {"2019-06-02", "110", "99", "16", "2020-03-15", "53", "0107"},
        {"2022-12-31", "110", "99", "16", "2020-03-15", "53", "0107"},
    };
    for (const Case& c : cases) {
        DatevBuchung b;
        b.ustSchluesselNum = QString::fromLatin1(c.num);
        b.ustSchluesselDatev = QString::fromLatin1(c.datev);
        b.mwstProzent = QString::fromLatin1(c.satz);
        // Both functions receive the start of the fiscal year as an argument, so this test depends
        // on neither BeginnWJ nor the fixture.
        b.datum = QDate::fromString(QString::fromLatin1(c.datum), Qt::ISODate);
        const QDate beginn = QDate::fromString(QString::fromLatin1(c.beginn), Qt::ISODate);
        EXPECT_EQ(DatevBuSchluessel(b, beginn), QString::fromLatin1(c.bu)) << c.beginn << " " << c.num << " " << c.satz;
        EXPECT_EQ(DatevLeistungsdatum(b, beginn), QString::fromLatin1(c.leistung)) << c.beginn << " " << c.num << " " << c.datum;
    }
}

TEST_F(DatevTest, ReportListsOfAccountsMissingKeysAndKeyFigureBookings)
{
    // Moves the fiscal year to 2020, where the key mapping by rate applies; with the 2024 start
    // from SetUp(), key 110 at 16 per cent would have no mapping.
    BeginnWJ = QDate(2020, 1, 1);
    AktVereinsstammID = kPeriode;
    buchung({1, "Sachkontenbuchung", "2020-03-01", "10", 1200, 4000, "1", "a", "10", "99"});
    buchung({2, "Sachkontenbuchung", "2020-03-02", "10", 1200, 4100, "2", "b", "880", "0"});
    buchung({3, "Finanzkontenumbuchung", "2020-03-03", "-10", 1000, 1300, "3", "c"});
    buchung({4, "Sachkontenbuchung", "2020-03-04", "10", 1200, 4200, "4", "d", "10", "0"});
    // Key 110 at 16 per cent gets its key from the mapping and is not listed.
    buchung({5, "Sachkontenbuchung", "2020-03-05", "10", 1200, 4200, "5", "e", "110", "99", "100", "16"});
    // buchung() does not fill mwstschluessel_id, so the tax key is attached to bookings 5 and 6
    // afterwards.
    db().exec(QStringLiteral("update buchungen set mwstschluessel_id = 3010110 where id = 5"));
    buchung({6, "Sachkontenbuchung", "2020-03-06", "10", 1200, 4200, "6", "f", "110", "99", "100", "19"});
    db().exec(QStringLiteral("update buchungen set mwstschluessel_id = 3010110 where id = 6"));
    Dataset frei(Form_DataCon->FDConnection), frei2(Form_DataCon->FDConnection), frei3(Form_DataCon->FDConnection);
    DATEV_VerwendeteKonten(frei, QDate(2020, 1, 1), QDate(2020, 12, 31));
    QStringList konten;
    for (frei.first(); !frei.eof(); frei.next())
        konten << frei.fieldByName(QStringLiteral("kto_nummer")).toString();
    // Accounts come from both sides of the bookings, once each and in ascending order. 4100 is
    // missing because only the booking on key 880 uses it.
    EXPECT_EQ(konten, QStringList({"1000", "1200", "1300", "4000", "4200"}));
    DATEV_BuchungenOhneBUSchluessel(frei2, QDate(2020, 1, 1), QDate(2020, 12, 31));
    QStringList ohne;
    for (frei2.first(); !frei2.eof(); frei2.next())
        ohne << frei2.fieldByName(QStringLiteral("bemerkung")).toString();
    // Booking 1 has the value 99, and booking 6 pairs key 110 with 19 per cent, which the mapping
    // does not know. Booking 4, with a stored 0, is not listed.
    EXPECT_EQ(ohne, QStringList({"a", "f"}));
    DATEV_BuchungenSchluessel880(frei3, QDate(2020, 1, 1), QDate(2020, 12, 31));
    EXPECT_EQ(frei3.recordCount(), 1);
    EXPECT_EQ(frei3.fieldByName(QStringLiteral("bemerkung")).toString(), u"b");
}

TEST(DatevDatei, ProposedNameShowsTheMinutesTwice)
{
    EXPECT_EQ(DatevDateinameVorschlag(QDateTime(QDate(2024, 3, 15), QTime(14, 7, 33))), u"EXTF_2024_03_15_14_07_07_33.csv");
}

TEST(DatevDatei, WrittenInWindows1252AndWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("a.csv"));
    {
        // Old content is in place first, so the comparison below also proves that writing replaces
        // the file rather than appending to it. The inner block closes this handle before
        // schreiben() runs.
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt\n");
    }
    ExportTextDatei d;
    d.zeile(q("Gebühr €"));
    d.schreiben(pfad);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In Windows-1252 the umlaut is the single byte FC and the euro sign 80. The hex escape ends
    // before the "h" because that is no hex digit; a letter from a to f there would be swallowed
    // by it.
    EXPECT_EQ(f.readAll(), QByteArray("Geb\xFChr \x80\n"));
    // The folder was never created, so the failure must reach the caller as an exception.
    EXPECT_ANY_THROW(d.schreiben(dir.filePath(QStringLiteral("fehlt/a.csv"))));
}
