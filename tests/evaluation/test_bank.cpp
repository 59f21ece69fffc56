// The bank import: the paste laid out by the account's column profile, the
// grid check, the way into bankdaten with its filters, counters and ids, the
// reconciliation with the bookings, the profiles and their editor.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "platform/ui/PutBack.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Every test starts with a fresh period and account 100 as the current account. Most lay out the
// grid with a profile, paste text, run the check or the import, and then compare grid cells,
// messages and rows of bankdaten.
class BankTest : public AuswertungTest {
protected:
    TFrame_Buch_Bank& bank() { return *Frame_Buch_Bank; }
    void SetUp() override
    {
        // The base class has to run first, as it starts the program the next two lines work on.
        // The account id is built from the current period, so it is set after the period exists.
        AuswertungTest::SetUp();
        periodeMitPlan();
        AktFinanzkontoID = konto(100);
    }
    // Saving stores the profile for the current account; the grid takes on the new columns through
    // the second call. A paste made between the two would still meet the old columns.
    void profil(const QString& p)
    {
        bank().SpaltenProfilSpeichern(p);
        bank().SpaltenAusProfilAufbauen();
    }
    // Rows of date, amount, name and purpose (and S/H) pasted with profile 0102030405.
    void einfuegen(const QStringList& zeilen, const QString& p = QStringLiteral("0104020305"))
    {
        // A profile is a row of two-digit column codes in display order: 01 date, 02 name, 03
        // purpose, 04 amount, 05 S/H. So 0104020305 expects date, amount, name, purpose and S/H
        // from left to right.
        profil(p);
        bank().TextEinfuegen(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    // Reads cells by column constant and not by position on the screen, so the expected values can
    // stay in one order whatever the profile is.
    QStringList zeile(int z, const QList<int>& spalten)
    {
        QStringList r;
        for (int s : spalten)
            r << bank().Zelle(s, z);
        return r;
    }
    QStringList bankdaten()
    {
        return abbildVon(QStringLiteral("select id, zaehler_verein_per, fin_kto_id, datum, betrag, auftraggeber, "
                                        "empfaenger, verwendungszweck, status from bankdaten"));
    }
    // Puts a bank line straight into the table, past the import and its filters. Account 0 stands
    // for account 100, and a status of nullptr is stored as null, which is how a line looks before
    // its first reconciliation. The name and the purpose are fixed texts.
    void bankzeile(qint64 zaehler, const char* datum, double betrag, const char* status = nullptr,
                   QVariant buchung = {}, qint64 finkto = 0)
    {
        db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                 "betrag, auftraggeber, empfaenger, verwendungszweck, status, buchungen_id) "
                                 "values (?, ?, ?, ?, ?, ?, 'X', 'Name', 'Zweck', ?, ?)"),
                  {Form_DataCon->GetBuchungenID(zaehler), zaehler, AktVereinsstammID, finkto ? finkto : konto(100),
                   QString::fromLatin1(datum), betrag, status ? QVariant(QString::fromLatin1(status)) : QVariant(),
                   buchung});
    }
    QString status(qint64 zaehler)
    {
        // A null is returned as the word null, so that a line not yet reconciled can be told from
        // one with an empty status.
        const QVariant v = wert(QStringLiteral("select status from bankdaten where zaehler_verein_per = ?"), {zaehler});
        return v.isNull() ? QStringLiteral("null") : v.toString();
    }
    using C = TFrame_Buch_Bank;
};

TEST_F(BankTest, ThePasteFillsTheVisibleColumnsInProfileOrder)
{
    // Four columns in the order date, name, purpose, amount, the same order in which the lines
    // below are written.
    profil(QStringLiteral("01020304"));
    const struct {
        const char* fall;
        QString text;
        QList<QStringList> zeilen;
    } faelle[] = {
        {"CR LF", QStringLiteral("01.02.2024\tStadtwerke\tStrom Mai\t-45,10\r\n02.02.2024\tA\tB\t1,00\r\n"),
         {{"01.02.2024", "Stadtwerke", "Strom Mai", "-45,10"}, {"02.02.2024", "A", "B", "1,00"}}},
        {"LF alone", QStringLiteral("01.02.2024\tStadtwerke\tStrom Mai\t-45,10\n02.02.2024\tA\tB\t1,00\n"),
         {{"01.02.2024", "Stadtwerke", "Strom Mai", "-45,10"}, {"02.02.2024", "A", "B", "1,00"}}},
        {"CR alone", QStringLiteral("01.02.2024\tStadtwerke\tStrom Mai\t-45,10\r02.02.2024\tA\tB\t1,00\r"),
         {{"01.02.2024", "Stadtwerke", "Strom Mai", "-45,10"}, {"02.02.2024", "A", "B", "1,00"}}},
        {"last line without line break", QStringLiteral("01.02.2024\tA\tB\t1,00\r\n02.02.2024\tC\tD\t2,00"),
         {{"01.02.2024", "A", "B", "1,00"}, {"02.02.2024", "C", "D", "2,00"}}},
        {"a short line is a row of its own", QStringLiteral("01.02.2024\tA\tB\t1,00\r\nx\ty\r\n"),
         {{"01.02.2024", "A", "B", "1,00"}, {"x", "y", "", ""}}},
        {"cut at 40", QStringLiteral("01.02.2024\t") + QString(45, u'N') + QStringLiteral("\tB\t1,00\r\n"),
         {{"01.02.2024", QString(40, u'N'), "B", "1,00"}}},
    };
    const QList<int> spalten{C::C_Datum, C::C_Empfaenger, C::C_Verwend, C::C_Betrag};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // a longer earlier paste must not leave rows behind
        bank().TextEinfuegen(QStringLiteral("09.09.2024\tAlt\tAlt\t9,00\r\n").repeated(5));
        // This test goes through the clipboard and the button, as a user does; most others hand
        // the text to TextEinfuegen directly.
        QApplication::clipboard()->setText(f.text);
        bank().CB_CSV_EinfuegenClick(nullptr);
        for (int z = 0; z < f.zeilen.size(); ++z)
            EXPECT_EQ(zeile(z, spalten), f.zeilen[z]) << "row " << z;
        // The earlier paste filled rows 0 to 4 and no case brings more than two lines, so an empty
        // row 4 shows that the old content was removed.
        EXPECT_EQ(zeile(4, spalten), (QStringList{"", "", "", ""}));
    }
}

// Every line of the clipboard is one row: a line with fewer cells than the
// grid has columns leaves the rest of its row empty instead of running on
// into the next line; a line with more cells refuses the whole paste,
// naming the line, and the grid keeps what it held.
TEST_F(BankTest, EachClipboardLineIsOneRowAndALongerLineRefusesThePaste)
{
    profil(QStringLiteral("01040203"));
    const QString alt = QStringLiteral("09.09.2024\tAlt\tAlt\t9,00\r\n");
    const struct {
        const char* fall;
        QString text;
        QList<QStringList> zeilen;  // the rows as they stand afterwards
        QString meldung;
    } faelle[] = {
        {"exact lines", QStringLiteral("01.02.2024\t1,00\tA\tB\r\n02.02.2024\t2,00\tC\tD\r\n"),
         {{"01.02.2024", "1,00", "A", "B"}, {"02.02.2024", "2,00", "C", "D"}, {"", "", "", ""}}, {}},
        {"short lines stay apart", QStringLiteral("01.02.2024\t1,00\tA\n02.02.2024\t2,00\n03.02.2024\n"),
         {{"01.02.2024", "1,00", "A", ""}, {"02.02.2024", "2,00", "", ""}, {"03.02.2024", "", "", ""}}, {}},
        {"blank lines stay empty rows", QStringLiteral("01.02.2024\t1,00\tA\tB\r\n\r\n\t\t\r\n04.02.2024\t4,00\tG\tH"),
         {{"01.02.2024", "1,00", "A", "B"}, {"", "", "", ""}, {"", "", "", ""}, {"04.02.2024", "4,00", "G", "H"}}, {}},
        {"empty cells beyond the grid hold nothing", QStringLiteral("01.02.2024\t1,00\tA\tB\t\t \r\n"),
         {{"01.02.2024", "1,00", "A", "B"}, {"", "", "", ""}}, {}},
        {"a long line at line 3", QStringLiteral("01.02.2024\t1,00\tA\tB\r\n02.02.2024\t2,00\r\n"
                                                  "03.02.2024\t3,00\tE\tF\tG\r\n04.02.2024\t4,00\tG\tH\r\n"),
         {{"09.09.2024", "Alt", "Alt", "9,00"}, {"09.09.2024", "Alt", "Alt", "9,00"}},
         QStringLiteral("Zeile 3 der Zwischenablage hat 5 Spalten, der Eingabebereich zeigt aber nur 4 Spalten. Es "
                        "wurde nichts eingelesen.\r\rBitte kopieren Sie nur die Spalten der Bankbewegungen oder passen "
                        "Sie die Spalten des Eingabebereichs an (\"Spalten anpassen\").")},
    };
    const QList<int> spalten{C::C_Datum, C::C_Betrag, C::C_Empfaenger, C::C_Verwend};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Two old rows are laid down before every case. They are what a refused paste must leave
        // in place, and what an accepted one must replace. The cells are filled by position, which
        // is why "Alt" stands in the amount column.
        bank().TextEinfuegen(alt.repeated(2));
        env->messages().texts.clear();
        bank().TextEinfuegen(f.text);
        for (int z = 0; z < f.zeilen.size(); ++z)
            EXPECT_EQ(zeile(z, spalten), f.zeilen[z]) << "row " << z;
        // An accepted paste must bring no message, and a refused one exactly the expected text.
        EXPECT_EQ(meldungen(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung});
    }
}

// Lines with fewer cells than the grid's columns (nine of eleven) all come
// in, each with its own amount.
TEST_F(BankTest, ShortLinesOfAWideGridAllComeIn)
{
    // Eleven codes give eleven columns, while each line below has nine cells: four with content
    // and five placeholders. If cells ran on into the next line, the second row would start two
    // cells too early.
    profil(QStringLiteral("0104020306070809101112"));
    QStringList zeilen;
    for (int i = 1; i <= 4; ++i)
        zeilen << QStringLiteral("0%1.02.2024\t%2,00\tName %1\tZweck %1\tx\tx\tx\tx\tx").arg(i).arg(i * 10);
    bank().TextEinfuegen(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    bank().CB_CSV_UebernehmenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList());
    // The rows are compared in sorted order without an "order by", since abbildVon sorts them. An
    // amount of 10,00 is read back as the number 10.
    EXPECT_EQ(abbildVon(QStringLiteral("select datum, betrag, empfaenger, verwendungszweck from bankdaten")),
              (QStringList{"2024-02-01|10|Name 1|Zweck 1", "2024-02-02|20|Name 2|Zweck 2",
                           "2024-02-03|30|Name 3|Zweck 3", "2024-02-04|40|Name 4|Zweck 4"}));
}

TEST_F(BankTest, TheGridCheckNamesTheFirstFaultyRow)
{
    // zeile is the row the check must leave selected, counted from 0: the date error in the second
    // line gives 1. When the date and the amount of a row are both wrong, the message about the
    // amount is the one shown.
    const struct {
        const char* fall;
        QStringList zeilen;
        QString meldung;
        int zeile;
    } faelle[] = {
        {"invalid date", {"01.02.2024\t1,00\tA\tB", "31.02.2024\t1,00\tA\tB"},
         "Die markierte Zeile beinhaltet ein ungültiges Datum. Bitte berichtigen Sie die Eingabe.", 1},
        {"invalid amount", {"01.02.2024\t1,0x\tA\tB"},
         "Die markierte Zeile beinhaltet einen ungültigen Wert. Bitte berichtigen Sie die Eingabe.", 0},
        {"both: the amount message", {"1.2.\t1,0x\tA\tB"},
         "Die markierte Zeile beinhaltet einen ungültigen Wert. Bitte berichtigen Sie die Eingabe.", 0},
        {"nothing", {}, "Es wurden keine Daten zum Importieren gefunden.", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // With no lines, just a line break is pasted, so the grid is empty and the check reports
        // that there is nothing to import.
        einfuegen(f.zeilen, QStringLiteral("01040203"));
        env->messages().texts.clear();
        EXPECT_FALSE(bank().ImportGridPruefen());
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_EQ(bank().StringGrid_Bank->currentIndex().row(), f.zeile);
    }
    // amounts are cleaned in the grid; German and short dates pass
    einfuegen({"1.2.24\t1.234,56 EUR\tA\tB", "01.02.2024\t12.50\tA\tB", "01.02.2024\t€ 7,00 eur\tA\tB"},
              QStringLiteral("01040203"));
    // The check also writes the cleaned amounts back into the grid: "1.234,56 EUR" becomes 1234,56
    // and "12.50" becomes 12,50. The import therefore meets one form.
    EXPECT_TRUE(bank().ImportGridPruefen());
    EXPECT_EQ(bank().Zelle(C::C_Betrag, 0), QStringLiteral("1234,56"));
    EXPECT_EQ(bank().Zelle(C::C_Betrag, 1), QStringLiteral("12,50"));
    EXPECT_EQ(bank().Zelle(C::C_Betrag, 2), QStringLiteral("7,00"));
    EXPECT_EQ(TFrame_Buch_Bank::GridDatum(QStringLiteral("1.2.24")), QDate(2024, 2, 1));
}

TEST_F(BankTest, APointBeforeOneOrTwoFinalDigitsIsTheDecimalMark)
{
    // A point counts as the decimal mark when one or two digits follow at the end, and as a
    // thousands mark when three follow: 12.50 is 12,50, but 1.250 is 1250. Where neither reading
    // fits throughout, as in 1.234.56 or 12.34.567, the amount is refused instead of guessed.
    const struct {
        const char* text;
        const char* zelle;  // nullptr: refused
    } faelle[] = {
        {"12.50", "12,50"},     {"12.5", "12,5"},         {"-12.50", "-12,50"},
        {".5", ",5"},           {"12.50 EUR", "12,50"},   {"1.250", "1250"},
        {"-1.250", "-1250"},    {"1.234.567", "1234567"}, {"1.234.567,5", "1234567,5"},
        {"1.234,56", "1234,56"}, {"12,50", "12,50"},      {"1250", "1250"},
        // still ambiguous
        {"1.234.56", nullptr},  {"12.", nullptr},         {"1.2345", nullptr},
        {"12.34.567", nullptr}, {"1.2.3", nullptr},       {"1.25x", nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        einfuegen({QStringLiteral("01.02.2024\t%1\tA\tB").arg(QLatin1String(f.text))}, QStringLiteral("01040203"));
        env->messages().texts.clear();
        // The same table decides result and message: a refused amount must give false and the
        // message, a valid one true and no message.
        EXPECT_EQ(bank().ImportGridPruefen(), f.zelle != nullptr);
        if (f.zelle) {
            EXPECT_EQ(bank().Zelle(C::C_Betrag, 0), QString::fromLatin1(f.zelle));
            EXPECT_EQ(meldungen(), QStringList());
        } else {
            EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die markierte Zeile beinhaltet einen ungültigen Wert. "
                                                              "Bitte berichtigen Sie die Eingabe.")});
        }
    }
    // Both readings are followed into the table here, because a point taken the wrong way would
    // store 1.25 in place of 1250.
    einfuegen({"01.02.2024\t12.50\tA\tB", "02.02.2024\t1.250\tA\tB"}, QStringLiteral("01040203"));
    bank().CB_CSV_UebernehmenClick(nullptr);
    EXPECT_EQ(abbildVon(QStringLiteral("select datum, betrag from bankdaten order by datum")),
              (QStringList{"2024-02-01|12.5", "2024-02-02|1250"}));
}

// A comma before the last point is English form; an amount that would keep
// more than two decimals is refused with its line and text, nothing stored.
TEST_F(BankTest, AmountsInEnglishFormAreReadAndNoneIsStoredWithMoreThanTwoDecimals)
{
    const QString zuViele = QStringLiteral(" hat mehr als zwei Nachkommastellen. Bankbewegungen werden nur mit "
                                           "höchstens zwei Nachkommastellen übernommen. Es wurde nichts eingelesen.");
    const QString englisch = QStringLiteral("\r\rDa die eingefügten Beträge in englischer Schreibweise geschrieben "
                                            "sind (z.B. 1,234.56), gilt der Punkt als Dezimalzeichen.");
    const QString berichtigen = QStringLiteral("\r\rBitte berichtigen Sie den Betrag in der markierten Zeile.");
    const QString ungueltig =
        QStringLiteral("Die markierte Zeile beinhaltet einen ungültigen Wert. Bitte berichtigen Sie die Eingabe.");
    // The form is decided for the whole paste. One amount such as 1,234.56 makes it English, and
    // then 1,234 means 1234. Without such an amount the comma is the decimal mark, so 1,234 has
    // three decimals and is refused. In an English paste 12.345 is refused for the same reason,
    // with the point as the decimal mark.
    const struct {
        const char* fall;
        QStringList betraege;  // one line each, dated 01.02. onwards
        QStringList gespeichert;
        QString meldung;
    } faelle[] = {
        {"English", {"1,234.56", "-1,234.56", "1,234,567.8", "12,345.00 EUR"},
         {"01|1234.5600", "02|-1234.5600", "03|1234567.8000", "04|12345.0000"}, {}},
        // there a whole amount's commas group thousands
        {"English with whole amounts", {"1,234.56", "1,234", "12,345,678", "-1,234 EUR"},
         {"01|1234.5600", "02|1234.0000", "03|12345678.0000", "04|-1234.0000"}, {}},
        {"German", {"1.234,56", "-1.234,56", "12,50", "12.50", "1.234", "1250"},
         {"01|1234.5600", "02|-1234.5600", "03|12.5000", "04|12.5000", "05|1234.0000", "06|1250.0000"}, {}},
        {"four decimals", {"1,00", "1,2345"}, {},
         "Der Betrag \"1,2345\" in Zeile 2 (Bankbewegung vom 02.02.2024)" + zuViele + berichtigen},
        {"three decimals read as German", {"1,234"}, {},
         "Der Betrag \"1,234\" in Zeile 1 (Bankbewegung vom 01.02.2024)" + zuViele + berichtigen},
        {"three decimals in a German paste", {"1.234,56", "1,234"}, {},
         "Der Betrag \"1,234\" in Zeile 2 (Bankbewegung vom 02.02.2024)" + zuViele + berichtigen},
        {"English with three decimals", {"1,234.567 EUR"}, {},
         "Der Betrag \"1,234.567 EUR\" in Zeile 1 (Bankbewegung vom 01.02.2024)" + zuViele + berichtigen},
        {"a lone point in an English paste", {"1,234.56", "12.50", "12.345"}, {},
         "Der Betrag \"12.345\" in Zeile 3 (Bankbewegung vom 03.02.2024)" + zuViele + englisch + berichtigen},
        {"commas that group no thousands", {"12,34.56"}, {}, ungueltig},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Rows stored by the case before would count as already imported and filter out the next
        // case's lines, which have the same dates.
        db().exec(QStringLiteral("delete from bankdaten"));
        env->messages().texts.clear();
        QStringList zeilen;
        for (int i = 0; i < f.betraege.size(); ++i)
            zeilen << QStringLiteral("%1.02.2024\t%2\tA\tB").arg(i + 1, 2, 10, QLatin1Char('0')).arg(f.betraege[i]);
        einfuegen(zeilen, QStringLiteral("01040203"));
        bank().CB_CSV_UebernehmenClick(nullptr);
        // The first column is just the day of the date. Four decimals are printed so that a third
        // or fourth one kept by mistake would be seen; two would round it away.
        EXPECT_EQ(abbildVon(QStringLiteral("select substr(datum, 9), printf('%.4f', betrag) from bankdaten")),
                  f.gespeichert);
        EXPECT_EQ(meldungen(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung});
        // In every case refused for its decimals the faulty amount is the last one listed, and the
        // current row must point to it. The plain message about an invalid value is left out of
        // this comparison.
        if (!f.meldung.isEmpty() && f.meldung != ungueltig) {
            EXPECT_EQ(bank().Zelle(C::C_Betrag, bank().StringGrid_Bank->currentIndex().row()), f.betraege.last())
                << "the refused amount stays as it was pasted";
        }
    }
}

TEST_F(BankTest, TheImportCleansSignsAndCutsAndNumbersTheLines)
{
    // The S/H text sets the sign: 25,00 with s is stored as -25, and 30,00 with Haben stays 30.
    // The H in the second line does not turn -25,00 positive. The line with 0,00 is not stored.
    einfuegen({"01.02.2024\t25,00\tMüller & Söhne GmbH/Co\tReferenz NOTPROVIDED Miete\ts",
               "02.02.2024\t-25,00\t" + QString(60, u'a') + "\tZweck\tH",
               "03.02.2024\t30,00\tA\tB\tHaben",
               "04.02.2024\t0,00\tNull\tNull\t"});
    // a reader may fill longer names than the paste's 40 characters
    bank().ZelleSetzen(C::C_Empfaenger, 1, QString(60, u'a'));
    bank().CB_CSV_UebernehmenClick(nullptr);
    const QString p = QString::number(AktVereinsstammID);
    const QString k = QString::number(konto(100));
    // Three limits show here: the name is cut to 50 characters, "&" and "/" are dropped without
    // replacement, and "Referenz NOTPROVIDED" disappears and leaves the space before Miete. The
    // ids are the period followed by the counter in six digits.
    EXPECT_EQ(bankdaten(), (QStringList{p + "000001|1|" + k + "|2024-02-01|-25|X|Müller  Söhne GmbHCo| Miete|offen",
                                        p + "000002|2|" + k + "|2024-02-02|-25|X|" + QString(50, u'a') + "|Zweck|offen",
                                        p + "000003|3|" + k + "|2024-02-03|30|X|A|B|offen"}));
    EXPECT_TRUE(bank().Zelle(C::C_Datum, 0).isEmpty()) << "the grid is emptied";

    // without the S/H column its text is ignored; the counter goes on across accounts
    AktFinanzkontoID = konto(110);
    profil(QStringLiteral("01040203"));
    bank().TextEinfuegen(QStringLiteral("05.02.2024\t25,00\tA\tB\r\n"));
    bank().CB_CSV_UebernehmenClick(nullptr);
    // SQLite itself joins the values here and writes the amount as 25.0, unlike abbildVon, which
    // would give 25. The counter is 4 because three lines are already stored for account 100.
    EXPECT_EQ(wert(QStringLiteral("select betrag || '|' || zaehler_verein_per from bankdaten where fin_kto_id = ?"),
                   {konto(110)}),
              QStringLiteral("25.0|4"));
}

TEST_F(BankTest, RowsOutsideThePeriodAndAlreadyImportedRowsAreLeftOut)
{
    // bankzeile writes fixed texts, so name and purpose are changed afterwards to match one of the
    // pasted lines exactly.
    bankzeile(1, "2024-03-15", -10);
    db().exec(QStringLiteral("update bankdaten set empfaenger = 'A', verwendungszweck = 'B'"));
    // 14.03. lies before the last imported day and is left out although no such line is stored. On
    // the last day itself the contents decide: purpose B is already there and C is new. The two
    // equal lines of 16.03. both come in, so lines of one paste are not compared with each other.
    einfuegen({"30.12.2023\t1,00\tA\tB", "14.03.2024\t2,00\tA\tB", "15.03.2024\t-10,00\tA\tB",
               "15.03.2024\t-10,00\tA\tC", "16.03.2024\t3,00\tA\tB", "16.03.2024\t3,00\tA\tB"},
              QStringLiteral("01040203"));
    bank().CB_CSV_UebernehmenClick(nullptr);
    const QStringList m = meldungen();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("Die aktuell aufgerufene Buchungsperiode beginnt am 01.01.2024 und endet "
                                               "am 31.12.2024.\r\rIn den zu importierenden Daten")));
    EXPECT_TRUE(m[1].startsWith(QStringLiteral("Hinweis:\r\rIn den zu importierenden Daten befinden sich "
                                               "Bankbewegungen mit einem Datum vor dem 16.03.2024. Im Programm wurden "
                                               "bereits vorher Bankbewegungen bis einschließlich 15.03.2024 importiert.")));
    EXPECT_EQ(abbildVon(QStringLiteral("select datum, betrag, verwendungszweck from bankdaten")),
              (QStringList{"2024-03-15|-10|B", "2024-03-15|-10|C", "2024-03-16|3|B", "2024-03-16|3|B"}));

    // everything filtered: the message, and the grid is emptied all the same
    env->messages().texts.clear();
    einfuegen({"01.01.2023\t1,00\tA\tB"}, QStringLiteral("01040203"));
    bank().CB_CSV_UebernehmenClick(nullptr);
    EXPECT_EQ(meldungen().last(), QStringLiteral("Es wurden keine neuen Bankbewegungen zum Importieren gefunden."));
    EXPECT_TRUE(bank().Zelle(C::C_Datum, 0).isEmpty());
}

// A file that brings no new line says why; the booking screen then does not
// ask for the load that was just done.
TEST_F(BankTest, AFileWithoutNewLinesSaysWhyAndIsNotSentToTheLoadAgain)
{
    // The booking screen is opened for account 100 first, because this test enters the bank screen
    // through its button and leaves it again in each case.
    finanzkontoOeffnen(100);
    Form_DataCon->CallSubroutine(1101);
    const QString keineNeuen = QStringLiteral("Es wurden keine neuen Bankbewegungen zum Importieren gefunden.");
    const QString periode = QStringLiteral("Die aktuell aufgerufene Buchungsperiode beginnt am 01.01.2024");
    const QString doppelt = QStringLiteral("Hinweis:\r\rIn den zu importierenden Daten befinden sich Bankbewegungen");
    // gruende lists the filter messages in the order they must appear: first the period, then the
    // lines already imported. The case with just a zero amount has none, so the summary stands
    // alone.
    const struct {
        const char* fall;
        bool vorhanden; // a line of 15.03.2024 was imported before
        QStringList zeilen;
        QStringList gruende; // the beginnings of the filters' messages before the last one
    } faelle[] = {
        {"außerhalb der Periode", false, {"30.12.2023\t1,00\tA\tB", "31.12.2023\t-4,00\tA\tB"}, {periode}},
        {"bereits importiert", true, {"14.03.2024\t2,00\tA\tB", "15.03.2024\t-10,00\tA\tB"}, {doppelt}},
        {"beides", true, {"30.12.2023\t1,00\tA\tB", "15.03.2024\t-10,00\tA\tB"}, {periode, doppelt}},
        {"nur Beträge 0,00", false, {"15.03.2024\t0,00\tA\tB"}, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        db().exec(QStringLiteral("delete from bankdaten"));
        if (f.vorhanden) {
            bankzeile(1, "2024-03-15", -10);
            db().exec(QStringLiteral("update bankdaten set empfaenger = 'A', verwendungszweck = 'B'"));
        }
        env->messages().texts.clear();
        b->SB_Buch_BankClick(nullptr);
        // Before any load the empty account is sent to it.
        EXPECT_EQ(meldungen().filter(QStringLiteral("Kontoumsätze laden")).size(), f.vorhanden ? 0 : 1);
        // The copy is taken after the screen was opened, so changes made by opening it are not
        // counted against the import.
        const QStringList vorher = bankdaten();
        env->messages().texts.clear();
        einfuegen(f.zeilen, QStringLiteral("01040203"));
        bank().CB_CSV_UebernehmenClick(nullptr);
        // The filters name why lines were left out, then the one summary;
        // nothing sends the user to the load just done.
        const QStringList m = meldungen();
        // The number is asserted first, since the loop below reads the messages by index.
        ASSERT_EQ(m.size(), f.gruende.size() + 1) << m.join(u'|').toStdString();
        for (qsizetype i = 0; i < f.gruende.size(); ++i)
            EXPECT_TRUE(m[i].startsWith(f.gruende[i])) << m[i].toStdString();
        EXPECT_EQ(m.last(), keineNeuen);
        EXPECT_EQ(bankdaten(), vorher);
        b->SB_Erfass_BeendenClick(nullptr);
    }
}

TEST_F(BankTest, AFailureHalfwayLeavesTheBankLinesAsBefore)
{
    bankzeile(1, "2024-01-10", 5);
    const QStringList vorher = bankdaten();
    // The trigger refuses the amount 2, which is the second line pasted. The first line is valid,
    // so the test shows that it does not stay behind when the one after it fails.
    db().exec(QStringLiteral("create trigger bank_bricht before insert on bankdaten when new.betrag = 2 "
                             "begin select raise(abort, 'Testfehler'); end"));
    einfuegen({"11.01.2024\t1,00\tA\tB", "12.01.2024\t2,00\tA\tB"}, QStringLiteral("01040203"));
    // The error ends the click's action, which shows it.
    runAsUserAction([&] { bank().CB_CSV_UebernehmenClick(nullptr); });
    EXPECT_EQ(bankdaten(), vorher);
    ASSERT_FALSE(meldungen().isEmpty());
    EXPECT_TRUE(meldungen().last().startsWith(QStringLiteral("Die Bankbewegungen konnten nicht eingelesen werden")));
    EXPECT_EQ(bank().Zelle(C::C_Datum, 1), QStringLiteral("12.01.2024")) << "the grid stays for another try";
    // The working table of the import must be gone too, or the next attempt could meet it.
    EXPECT_FALSE(wert(QStringLiteral("select count(*) from sqlite_master where name = 'bankdaten_tmp'")).toBool());
}

TEST_F(BankTest, ADayIsMarkedWhenItsBankLinesAndBookingsAgreeInSumAndCount)
{
    // bookings of the account: 100 and -40 on 10.01.; -40.01 on 11.01.; 100 on 12.01.;
    // three amounts on 13.01. whose floating-point sum is not exact
    const struct {
        int zaehler;
        const char* datum;
        double betrag;
    } buchungen[] = {{1, "2024-01-10", 100}, {2, "2024-01-10", -40}, {3, "2024-01-11", -40.01},
                     {4, "2024-01-12", 100}, {5, "2024-01-13", 0.1},  {6, "2024-01-13", 0.2},
                     {7, "2024-01-13", 0.3}};
    // The ids are kept because a booking is cancelled by its id further down.
    QList<qint64> ids;
    for (const auto& bu : buchungen)
        ids << schreiben({.zaehler = bu.zaehler, .datum = QString::fromLatin1(bu.datum), .betrag = bu.betrag});
    // On 10.01. both sides have two entries and the sum 60, so the day matches. On 11.01. the sums
    // differ by one cent. On 12.01. the sum is 100 on both sides, but two bank lines face one
    // booking. On 13.01. the amounts come in reverse order, where adding doubles can differ in the
    // last digit and must still count as equal.
    bankzeile(1, "2024-01-10", 100);
    bankzeile(2, "2024-01-10", -40, "manuell?");
    bankzeile(3, "2024-01-11", -40);
    bankzeile(4, "2024-01-12", 50);
    bankzeile(5, "2024-01-12", 50);
    bankzeile(6, "2024-01-13", 0.3);
    bankzeile(7, "2024-01-13", 0.2);
    bankzeile(8, "2024-01-13", 0.1);
    bankzeile(9, "2024-01-14", 7, "verbucht", 999);        // its booking is gone
    bankzeile(10, "2024-01-15", 8, "manuell");              // by hand, no link
    bankzeile(11, "2024-01-10", 100, nullptr, {}, konto(110)); // another account
    bank().Bank_Finkto_Aktualisieren();
    const QStringList soll{"manuell?", "manuell?", "offen", "offen", "offen", "manuell?", "manuell?", "manuell?",
                           "offen",    "manuell",  "null"};
    for (int z = 1; z <= 11; ++z)
        EXPECT_EQ(status(z), soll[z - 1]) << "line " << z;
    EXPECT_TRUE(wert(QStringLiteral("select buchungen_id from bankdaten where zaehler_verein_per = 9")).isNull());

    // a booking deleted: the day no longer matches and returns to open; a second run changes nothing
    db().exec(QStringLiteral("update buchungen set geloescht = 1 where id = ?"), {ids[0]});
    bank().Bank_Finkto_Aktualisieren();
    EXPECT_EQ(status(1), QStringLiteral("offen"));
    EXPECT_EQ(status(2), QStringLiteral("offen"));
    // The result of the second run is the measure for a third: with no change in between, the
    // reconciliation must not alter any line.
    const QStringList einmal = bankdaten();
    bank().Bank_Finkto_Aktualisieren();
    EXPECT_EQ(bankdaten(), einmal);
}

TEST_F(BankTest, ProfilesLayOutTheGridAndTheEditorLists)
{
    // The expected names are in display order, one for each two-digit code. An empty profile is
    // not an empty grid: the layout of the cooperative bank takes its place.
    const struct {
        const char* fall;
        QString profil;
        QStringList spalten;
    } faelle[] = {
        {"none stored: cooperative bank", QString(),
         {"C_Platz_1", "C_Datum", "C_Platz_2", "C_Empfaenger", "C_Platz_3", "C_Platz_4", "C_Platz_5", "C_Platz_6",
          "C_Verwend", "C_Platz_7", "C_Platz_8", "C_Betrag", "C_Soll_Haben"}},
        {"savings bank", QStringLiteral("0607010803020910041112"),
         {"C_Platz_1", "C_Platz_2", "C_Datum", "C_Platz_3", "C_Verwend", "C_Empfaenger", "C_Platz_4", "C_Platz_5",
          "C_Betrag", "C_Platz_6", "C_Platz_7"}},
        {"postal bank", QStringLiteral("0601070302080409"),
         {"C_Platz_1", "C_Datum", "C_Platz_2", "C_Verwend", "C_Empfaenger", "C_Platz_3", "C_Betrag", "C_Platz_4"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        profil(f.profil);
        QStringList namen;
        for (int s : bank().SichtbareSpalten())
            namen << TFrame_Buch_Bank::SpaltenName(s);
        EXPECT_EQ(namen, f.spalten);
    }
    bank().CB_VolksbankClick(nullptr);
    // The key ends in the account number, not in its id, and the profile is stored with the
    // period. That is how each account keeps a layout of its own.
    EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("BANK_SPALTEN_100")),
              QStringLiteral("06010702080910110312130405"));
    // The left list offers the columns not in use. The layout takes placeholders 1 to 8, so 9 is
    // the first on offer and 19 the last.
    QStringList alle;
    for (int i = 0; i < bank().SG_Alle->rowCount(); ++i)
        alle << bank().SG_Alle->cells(0, i);
    EXPECT_EQ(alle.first(), QStringLiteral("Platzhalter 9"));
    EXPECT_EQ(alle.last(), QStringLiteral("Platzhalter 19"));

    // a profile of another account of the period stays apart
    AktFinanzkontoID = konto(110);
    // Account 110 has no profile of its own yet and gets the cooperative bank layout by default.
    // Another layout is then stored for it, and account 100 must still have its old one.
    EXPECT_EQ(bank().SpaltenProfil(), QStringLiteral("06010702080910110312130405"));
    bank().CB_PostbankClick(nullptr);
    AktFinanzkontoID = konto(100);
    EXPECT_EQ(bank().SpaltenProfil(), QStringLiteral("06010702080910110312130405"));

    // an unknown code
    env->messages().texts.clear();
    profil(QStringLiteral("0199"));
    // The unknown code 99 brings three messages but does not stop the layout: the valid column
    // before it stays as the one visible column.
    EXPECT_EQ(meldungen(), (QStringList{"99 ist kein gültiger Eintrag.", "99 ist kein gültiger Eintrag.",
                                        "Spalte nicht gefunden"}));
    EXPECT_EQ(bank().SichtbareSpalten(), QList<int>{C::C_Datum});
}

TEST_F(BankTest, TheEditorKeepsTheMandatoryFieldsAndSavesTheOrder)
{
    profil(QString());
    auto liste = [](TStringGrid* g) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->cells(0, i);
        return r;
    };
    // Rows are chosen by their text, because their positions shift with each entry removed or
    // moved. A text that is not in the list gives row -1.
    auto waehlen = [&](TStringGrid* g, const QString& text) { g->selectRow(static_cast<int>(liste(g).indexOf(text))); };
    const QString pflicht = QStringLiteral("Bei dem ausgewählten Feld handelt es sich um ein Pflichtfeld, welches zum "
                                           "Import benötigt wird. Insofern kann dieses nicht entfernt werden.");
    const QString gueltig = QStringLiteral("Bitte wählen Sie zuerst einen gültigen Eintrag im rechten Rollbalken aus.");

    waehlen(bank().SG_Auswahl, QStringLiteral("Datum"));
    bank().SpeedButtonDeleteClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{pflicht});
    // The removed entry returns to the left list in text order, so "Platzhalter 2" comes after 10
    // to 19 and before 9, which puts it at index 10.
    waehlen(bank().SG_Auswahl, QStringLiteral("Platzhalter 2"));
    bank().SpeedButtonDeleteClick(nullptr);
    EXPECT_EQ(liste(bank().SG_Alle).mid(0, 2), (QStringList{"Platzhalter 10", "Platzhalter 11"}));
    EXPECT_EQ(liste(bank().SG_Alle).mid(10), (QStringList{"Platzhalter 2", "Platzhalter 9"}));
    waehlen(bank().SG_Auswahl, QStringLiteral("Soll/Haben oder S/H (optional)"));
    bank().SpeedButtonDeleteClick(nullptr);

    env->messages().texts.clear();
    // The selection and the current cell are both cleared, so that the click on Add meets a list
    // with no entry chosen.
    bank().SG_Alle->clearSelection();
    bank().SG_Alle->setCurrentCell(-1, -1);
    bank().SpeedButtonAddClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte wählen Sie zuerst einen Eintrag im linken Rollbalken aus.")});
    // The first row cannot move up. Once S/H is removed, Betrag is the last row and cannot move
    // down. Both attempts give the same message.
    bank().SG_Auswahl->selectRow(0);
    bank().SpeedButtonUpClick(nullptr);
    waehlen(bank().SG_Auswahl, QStringLiteral("Betrag"));
    bank().SpeedButtonDownClick(nullptr);
    EXPECT_EQ(meldungen().mid(1), (QStringList{gueltig, gueltig}));
    waehlen(bank().SG_Auswahl, QStringLiteral("Betrag"));
    // A valid move carries the selection along with the entry, so a user can click several times
    // in a row.
    bank().SpeedButtonUpClick(nullptr);
    EXPECT_EQ(bank().SG_Auswahl->selectedRow(), static_cast<int>(liste(bank().SG_Auswahl).indexOf(QStringLiteral("Betrag"))));
    bank().CornerButtonOKClick(nullptr);
    // This is the cooperative bank profile without 07 and 05, the two entries removed, and with 04
    // moved in front of 13.
    EXPECT_EQ(bank().SpaltenProfil(), QStringLiteral("0601020809101103120413"));
}

TEST_F(BankTest, TheFilterKeepsOnlyTheAllowedCharacters)
{
    // Characters outside the allowed set are dropped, not replaced, so "&" between two spaces
    // leaves both spaces. Umlauts and ß stay, while é, the tab, both kinds of quotation mark and €
    // go.
    const struct {
        const char* ein;
        const char* aus;
    } faelle[] = {
        {"Müller & Söhne GmbH/Co", "Müller  Söhne GmbHCo"},
        {"Rechnung #12 @50% (Mai); Kd.-Nr.: 7=8?", "Rechnung 12 50 (Mai); Kd.-Nr.: 7=8?"},
        {"Café \"Zur Post\"\t'ÄÖÜßäöü'_!*+,", "Caf Zur PostÄÖÜßäöü_!*+,"},
        {"100 €", "100 "},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TFrame_Buch_Bank::ErlaubteZeichenFiltern(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus)) << f.ein;
}

TEST_F(BankTest, TheScreenNamesTheAccountAndItsLastImportedDay)
{
    // The first call meets an account without bank lines and the second one with a line of
    // 15.03.2024; the text is made anew each time the screen is prepared.
    bank().Bildschirmbereiten_Start();
    EXPECT_TRUE(bank().Text_Kto_Info->text().contains(
        QStringLiteral("Aktuell wurden noch keine Bankbewegungen für dieses Finanzkonto importiert")));
    EXPECT_TRUE(bank().Text_Kto_Info->text().startsWith(QStringLiteral("Aktuelles Finanzkonto: 100 ")));
    bankzeile(1, "2024-03-15", 1);
    bank().Bildschirmbereiten_Start();
    EXPECT_TRUE(bank().Text_Kto_Info2->text().contains(
        QStringLiteral("Auf dem Finanzkonto wurden bereits Bankbewegungen bis zum 15.03.2024 eingelesen.")));

    // the help toggle flips the program-wide flag and the captions
    HilfeAn = true;
    bank().SpeedButtonH1Click(bank().SpeedButtonH2);
    EXPECT_FALSE(HilfeAn);
    EXPECT_EQ(bank().SpeedButtonH2->text(), QStringLiteral("         Hilfe einblenden"));
    // The toggle depends on knowing which button was clicked; without a sender it reports that and
    // nothing more.
    bank().HilfeEinAus(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Sender ist kein TSpeedButton")});
}

} // namespace
