/*
 * Checks small helper calls of the data module: text cleaning, captions, the check for write
 * rights, the ELSTER notice and lookups in the chart, VAT key and cost centre tables. The
 * fixture-based tests watch the return value together with the exact list of messages in
 * env->messages().texts. That list grows from call to call, so loops that expect messages clear it
 * before each case. LookupTest stores its own rows and then sets the globals for period, chart
 * type and business year that decide which rows count.
 */
#include "ProgramEnvironment.h"
#include "TabellenHilfen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

using tabellen_hilfen::spaltenSicherstellen;
using tabellen_hilfen::zeileEinfuegen;

namespace {

// Messages are compared as whole strings, so the \r characters and the blank in "Apostroph-
// Zeichen" belong to the expected text.
const QString kApostrophMeldung = QStringLiteral(
    "Die Eingabe beinhaltet ein Apostroph- Zeichen (').\r\rDieses Zeichen ist an dieser Stelle nicht zulässig und "
    "wird daher entfernt.");

const QString kLeserechteMeldung = QStringLiteral(
    "Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese Funktion nicht aufrufen, da Sie sich mit "
    "Leserechten angemeldet haben.");

// Puts the noun between two fixed parts, so "Anlage EÜR" yields "Übermittlung der Anlage EÜR via
// ELSTER". The argument is read as UTF-8, which the umlaut needs.
QString elsterMeldung(const char* gegenstand)
{
    return QStringLiteral("Sie arbeiten mit der Linux-Version des Buchhaltungsprogramms.\r\rDie automatische "
                          "Übermittlung der ")
        + QString::fromUtf8(gegenstand)
        + QStringLiteral(" via ELSTER steht in dieser Version nicht zur Verfügung.\r\rBitte rufen Sie das Formular im "
                         "Programm mit „Schritt 1“ auf und drucken Sie es aus. Anschließend können Sie die Angaben über "
                         "das ELSTER Portal an das Finanzamt übermitteln (https://www.elster.de).");
}

// Both ids end in 4711 and differ in the leading 2401 and 2301, so rows of the two periods can
// carry similar data and still be told apart.
constexpr qint64 kPeriode = 2401000004711;
constexpr qint64 kVorperiode = 2301000004711;

class HilfenTest : public DataModuleTest {};

} // namespace

TEST_F(HilfenTest, ApostrophesAreRemovedWithOneNotice)
{
    // The second case holds four apostrophes and still expects one notice: the message belongs to
    // the call, not to the character. Text without an apostrophe, even an empty one, comes back
    // unchanged and silently.
    const struct {
        const char* eingabe;
        const char* ergebnis;
        bool meldung;
    } faelle[] = {
        {"O'Brien", "OBrien", true},
        {"'TSV' 'Altdorf'", "TSV Altdorf", true},
        {"Müller & Söhne", "Müller & Söhne", false},
        {"", "", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        env->messages().texts.clear();
        EXPECT_EQ(Form_DataCon->ApostrophEntfernen(QString::fromUtf8(f.eingabe)), QString::fromUtf8(f.ergebnis));
        EXPECT_EQ(env->messages().texts, f.meldung ? QStringList{kApostrophMeldung} : QStringList{});
    }
}

TEST_F(HilfenTest, SpecialCharactersBecomeBlanksWithoutLosingText)
{
    // With "Notiz " in front the text reaches 10011 characters. The last case has a replaced
    // character at both ends, so a cut-off tail would show.
    const QString lang = QStringLiteral("x").repeated(10005);
    // Replacement is one blank for one character, which is why "\r\n" leaves two blanks. An
    // apostrophe also becomes a blank here, whereas ApostrophEntfernen drops it. Umlauts, the euro
    // sign, semicolons and double quotes stay.
    const struct {
        QString eingabe;
        QString ergebnis;
    } faelle[] = {
        {QStringLiteral("Zeile 1\nZeile 2"), QStringLiteral("Zeile 1 Zeile 2")},
        {QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("Zeile 1  Zeile 2")},
        {QStringLiteral("a\tb\tc"), QStringLiteral("a b c")},
        {QStringLiteral("Ausgaben 'Sport'"), QStringLiteral("Ausgaben  Sport ")},
        {QStringLiteral("Kasse") + QChar(0x008C) + QStringLiteral("Bank"), QStringLiteral("Kasse Bank")},
        {QStringLiteral("Beiträge; 100 € \"netto\""), QStringLiteral("Beiträge; 100 € \"netto\"")},
        // A long note keeps every character after the replaced one.
        {QStringLiteral("Notiz\n") + lang, QStringLiteral("Notiz ") + lang},
        {QStringLiteral("\n") + lang + QStringLiteral("\n"), QStringLiteral(" ") + lang + QStringLiteral(" ")},
    };
    for (const auto& f : faelle) {
        // Shortened to 30 characters, or a failure would print the long notes in full.
        SCOPED_TRACE(f.eingabe.left(30).toStdString());
        EXPECT_EQ(Form_DataCon->AlleSonderzeichenEntfernen(f.eingabe), f.ergebnis);
    }
    // The loop does not clear the list, so this one check covers every case, including the one
    // with apostrophes.
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST(Hilfen, AreaCodesHaveTheirCaptions)
{
    // The code has to match exactly: "10" and " 1" give an empty caption, so neither a prefix
    // match nor trimming would pass. The blank after the hyphen, as in "Zweck- betrieb", is part
    // of the caption.
    const struct {
        const char* code;
        const char* text;
    } faelle[] = {
        {"1", "ideeller Bereich"}, {"2", "Vermögens- verwaltung"}, {"3", "Zweck- betrieb"},
        {"4", "wirtschaftl. Betrieb"}, {"9", "Sammel- posten"}, {"0", ""}, {"5", ""}, {"", ""}, {"10", ""}, {" 1", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(BereichsBezeichnungen(QString::fromUtf8(f.code)), QString::fromUtf8(f.text)) << f.code;
}

TEST_F(HilfenTest, WritesNeedWriteRights)
{
    // Read-only is the value 1 alone; 0 and 2 both allow writing, so the flag must not be tested
    // as a plain boolean.
    const struct {
        int nurLesen;
        bool erlaubt;
    } faelle[] = {{0, true}, {1, false}, {2, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nurLesen);
        env->messages().texts.clear();
        NurLesen = f.nurLesen;
        EXPECT_EQ(SchreibrechtePruefen(), f.erlaubt);
        EXPECT_EQ(env->messages().texts, f.erlaubt ? QStringList{} : QStringList{kLeserechteMeldung});
    }
}

TEST_F(HilfenTest, ElsterActionsEndInTheNoticeOfTheirForm)
{
    // A nullptr marks a number without a form. 0 and 4 lie just outside the range 1 to 3 and must
    // add no message.
    const struct {
        int art;
        const char* gegenstand;
    } faelle[] = {{1, "Umsatzsteuervoranmeldung"}, {2, "Sondervorauszahlung"}, {3, "Anlage EÜR"}, {0, nullptr},
                  {4, nullptr}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        env->messages().texts.clear();
        ElsterNurWindowsMeldung(f.art);
        EXPECT_EQ(env->messages().texts, f.gegenstand ? QStringList{elsterMeldung(f.gegenstand)} : QStringList{});
    }
    env->messages().texts.clear();
    EXPECT_TRUE(MacVersion);
    // Returns true and stays silent, unlike ElsterNurWindowsMeldung(1), which adds a notice.
    EXPECT_TRUE(Elster32BitMeldung(1));
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

// Stores matching rows next to near misses that fail in a single respect, such as another period,
// a lock or a later start date.
class LookupTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Database& db = env->db();
        spaltenSicherstellen(db, QStringLiteral("kontenklassen"),
                             {QStringLiteral("id integer"), QStringLiteral("vereinsart_id integer"),
                              QStringLiteral("von_kto integer"), QStringLiteral("bis_kto integer"),
                              QStringLiteral("ivwz_aenderbar integer"), QStringLiteral("gueltig_ab text"),
                              QStringLiteral("gueltig_bis text")});
        spaltenSicherstellen(db, QStringLiteral("mwstschluessel"),
                             {QStringLiteral("id integer"), QStringLiteral("brutto_netto integer")});
        spaltenSicherstellen(db, QStringLiteral("kstplan"),
                             {QStringLiteral("id integer"), QStringLiteral("kstnummer integer"),
                              QStringLiteral("vereinsstamm_id integer")});

        // A named local lives until SetUp ends and so spans all the inserts below; a temporary
        // would be gone after its own statement.
        ForeignKeysOff aus(db);
        for (const qint64 p : {kPeriode, kVorperiode})
            zeileEinfuegen(db, QStringLiteral("vereinsstamm"), {{"id", p}});
        // The end date is fixed at 2099-12-31, so validity depends on the start date. The rule is
        // a QVariant because a class may have none.
        const auto klasse = [&](qint64 id, int art, int von, int bis, const QVariant& aenderbar, const char* ab) {
            zeileEinfuegen(db, QStringLiteral("kontenklassen"),
                           {{"id", id}, {"vereinsart_id", art}, {"von_kto", von}, {"bis_kto", bis},
                            {"ivwz_aenderbar", aenderbar}, {"gueltig_ab", ab}, {"gueltig_bis", "2099-12-31"}});
        };
        klasse(10110010, 10, 0, 999, 2, "2018-01-01");
        klasse(10120010, 10, 1000, 1999, 1, "2018-01-01");
        klasse(10130010, 10, 2000, 2999, QVariant(), "2018-01-01");
        // Starts after the business year that ends on 2024-12-31. Its value 3 differs from the
        // fallback 2, so a wrong match would be noticed.
        klasse(10140010, 10, 3000, 3999, 3, "2025-01-01");
        klasse(20120010, 20, 4000, 4999, 1, "2018-01-01");

        zeileEinfuegen(db, QStringLiteral("mwstschluessel"), {{"id", 1010058}, {"brutto_netto", 1}});
        zeileEinfuegen(db, QStringLiteral("mwstschluessel"), {{"id", 1010059}, {"brutto_netto", 2}});

        // The id is the period followed by four digits: account 1000 gets 24010000047111000.
        const auto konto = [&](qint64 periode, int nummer, int bebuchbar, int gesperrt) {
            zeileEinfuegen(db, QStringLiteral("ktoplan"),
                           {{"vereinsstamm_id", periode}, {"ktonummer", nummer}, {"id", periode * 10000 + nummer},
                            {"ktobezeichnung", "Konto"}, {"manuel_bebuchbar", bebuchbar}, {"gesperrt", gesperrt},
                            {"erstell_zeit", "2024-01-01 00:00:00"}, {"erstell_user", "Test"}});
        };
        // Flags use 1 for yes and 2 for no, so this account is bookable, not locked and in the
        // current period.
        konto(kPeriode, 1000, 1, 2);
        konto(kPeriode, 1100, 1, 1);  // locked
        konto(kPeriode, 1200, 2, 2);  // not for manual bookings
        konto(kVorperiode, 1300, 1, 2);

        // The id ends in 001 while the number is 100, so returning the number by mistake would
        // fail.
        zeileEinfuegen(db, QStringLiteral("kstplan"), {{"id", kPeriode * 1000 + 1}, {"kstnummer", 100},
                                                        {"vereinsstamm_id", kPeriode}});
        zeileEinfuegen(db, QStringLiteral("kstplan"), {{"id", kVorperiode * 1000 + 2}, {"kstnummer", 200},
                                                        {"vereinsstamm_id", kVorperiode}});

        AktVereinsstammID = kPeriode;
        Vereinsart = 10;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
    }
};

TEST_F(LookupTest, AreaSharesAreChangeableAsTheAccountClassSays)
{
    const QString meldung = QStringLiteral("Prüfung ob IVZW änderbar ist fehlgeschlagen");
    // Account 500 has a stored 2 and the failing lookups fall back to 2, so the message is what
    // separates them. 1000 and 1999 show that both ends of a range belong to it.
    const struct {
        int konto;
        int ergebnis;
        bool meldung;
    } faelle[] = {
        {500, 2, false},  {1000, 1, false}, {1999, 1, false},
        {2500, 2, true},  // class without a rule
        {3500, 2, true},  // class valid only from a later year
        {4500, 2, true},  // class of another chart type
        {12000, 2, true}, // no class at all
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto);
        env->messages().texts.clear();
        EXPECT_EQ(Form_DataCon->Checkivwz_aenderbarAenderbar(f.konto), f.ergebnis);
        EXPECT_EQ(env->messages().texts, f.meldung ? QStringList{meldung} : QStringList{});
    }
}

TEST_F(LookupTest, GrossOrNetComesFromTheVatKey)
{
    EXPECT_EQ(Form_DataCon->Check1Brutto2Netto(1010058), 1);
    EXPECT_EQ(Form_DataCon->Check1Brutto2Netto(1010059), 2);
    // An unknown key throws; there is no default that a caller could take for gross or net.
    EXPECT_THROW(Form_DataCon->Check1Brutto2Netto(4711), AppError);
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(LookupTest, OnlyBookableOpenAccountsOfThePeriodExist)
{
    const struct {
        int konto;
        bool vorhanden;
    } faelle[] = {{1000, true}, {1100, false}, {1200, false}, {1300, false}, {9999, false}};
    for (const auto& f : faelle)
        EXPECT_EQ(Form_DataCon->CheckKontoExistiertOhneMeldung(f.konto), f.vorhanden) << f.konto;
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(LookupTest, CostCentresAreFoundInTheCurrentPeriodOnly)
{
    // The result is the row id. A number from another period and one that is nowhere stored both
    // give -1.
    EXPECT_EQ(Form_DataCon->CheckKstOhneMeldung(100), kPeriode * 1000 + 1);
    EXPECT_EQ(Form_DataCon->CheckKstOhneMeldung(200), -1);
    EXPECT_EQ(Form_DataCon->CheckKstOhneMeldung(300), -1);
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST(Hilfen, ServerNumbersAreOneOrNinetyNine)
{
    // 999999998 still gives 1 and 999999999 gives 99, as do 0 and a negative number.
    const struct {
        const char* text;
        int ergebnis;
    } faelle[] = {{"1", 1}, {"999999998", 1}, {"999999999", 99}, {"0", 99}, {"-5", 99}, {"4711", 1}};
    TForm_DataCon dc;
    for (const auto& f : faelle)
        EXPECT_EQ(dc.GetServerNummer(QString::fromLatin1(f.text)), f.ergebnis) << f.text;
    // Text that is no number throws and does not fall into the 99 group.
    EXPECT_THROW(dc.GetServerNummer(QStringLiteral("12a")), AppError);
    EXPECT_THROW(dc.GetServerNummer(QString()), AppError);
}
