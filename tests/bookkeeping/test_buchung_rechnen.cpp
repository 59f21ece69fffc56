// The computations behind the booking screen's fields, without widgets.

#include "TestPrinters.h"

#include "bookkeeping/BookingEntryMath.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

using namespace entrymath;

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(BuchungRechnen, DerivedAmountsAreWrittenWithFifteenDigitsThenRoundedToTheEvenCent)
{
    const struct {
        long double wert;
        const char* text;
    } faelle[] = {
        {100.01L * 50 / 100, "+50,00"}, // 50,005: the half goes to the even cent
        {0.025L, "+0,02"},
        {0.035L, "+0,04"},
        {-100, "-100,00"},
        {0, "+0,00"},
        {-0.001L, "+0,00"},
        {0.0000001L, "+0,00"},
        {1234567.125L, "+1234567,12"},
        {10.0L / 107 * 7, "+0,65"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(amountText(f.wert), t(f.text));
    }
}

TEST(BuchungRechnen, OnlyTheFieldsNumberFormIsANumber)
{
    const struct {
        const char* text;
        bool zahl;
        long double wert;
    } faelle[] = {
        {"+1234,56", true, 1234.56L}, {"-5", true, -5}, {" 5 ", true, 5},  {"5,", true, 5},
        {",5", true, 0.5L},           {"1,2,3", false, 0}, {"-", false, 0}, {"100-", false, 0},
        {"1.000", false, 0},          {"", false, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        const auto n = readNumber(t(f.text));
        ASSERT_EQ(n.has_value(), f.zahl);
        if (f.zahl) {
            EXPECT_NEAR(static_cast<double>(*n), static_cast<double>(f.wert), 1e-12);
        }
    }
    try {
        number(QStringLiteral("1,2,3"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("\"1,2,3\" ist keine gültige Zahl. Bitte korrigieren Sie Ihre Eingabe."));
    }
}

TEST(BuchungRechnen, TheVatAmountFollowsTheKeyKind)
{
    const struct {
        long double betrag;
        long double satz;
        int bruttoNetto;
        const char* ust; // empty: no value (zero divisor)
    } faelle[] = {
        {119, 19, 1, "+19,00"},    {100, 19, 2, "+19,00"},   {-119, 19, 1, "-19,00"}, {119, 100, 1, "+119,00"},
        {119, 100, 2, "+119,00"},  {10, 7, 1, "+0,65"},      {50, -100, 1, ""},       {50, -100, 2, "-50,00"},
        {0, 19, 2, "+0,00"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(static_cast<double>(f.betrag));
        const auto ust = vatAmountText(f.betrag, f.satz, f.bruttoNetto);
        EXPECT_EQ(ust.value_or(QString()), t(f.ust));
    }
}

TEST(BuchungRechnen, TheRateFollowsTheVatAmountAndAZeroDivisorLeavesIt)
{
    const struct {
        const char* betrag;
        const char* ust;
        int bruttoNetto;
        const char* satz; // empty: no value
    } faelle[] = {
        {"+119,00", "+19,00", 1, "+19,00"},  {"+100,00", "+19,00", 2, "+19,00"}, {"+119,00", "+119,00", 1, "100,00"},
        {"+119,00", "+119,00", 2, "100,00"}, {"+0,00", "+5,00", 2, ""},          {"+5,00", "5,00", 1, ""},
        {"-119,00", "-19,00", 1, "+19,00"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.betrag) + " " + f.ust);
        EXPECT_EQ(vatRateText(t(f.betrag), t(f.ust), f.bruttoNetto).value_or(QString()), t(f.satz));
    }
}

TEST(BuchungRechnen, RateAndVatFitInEitherDirection)
{
    const struct {
        const char* betrag;
        const char* satz;
        const char* ust;
        int bruttoNetto;
        bool passt;
    } faelle[] = {
        {"+100,00", "+19,00", "+19,00", 2, true},  {"+100,00", "+19,00", "+19,01", 2, false},
        {"+119,00", "+19,00", "+19,00", 1, true},  {"+119,00", "+19,00", "+19,01", 1, false},
        {"+0,00", "+19,00", "+5,00", 2, false},    {"+10,00", "+50,00", "+10,00", 1, false},
        {"+10,00", "+7,00", "+0,65", 1, true},     {"+1000,00", "+0,12", "+1,23", 2, true}, // only back from the VAT
        {"+100,00", "+19,00", "+19,00", 3, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.betrag) + " " + f.satz + " " + f.ust);
        EXPECT_EQ(vatFits(t(f.betrag), t(f.satz), t(f.ust), f.bruttoNetto), f.passt);
    }
}

TEST(BuchungRechnen, TheExchangeTablesOf2020)
{
    const struct {
        Vat2020Direction richtung;
        int modus;
        const char* schluessel;
        const char* satz;
        const char* neuerSchluessel;
        const char* neuerSatz;
    } faelle[] = {
        {Vat2020Direction::Apply, 0, "52", "+7,00", "110", "5"},
        {Vat2020Direction::Apply, 0, "53", "+19,00", "110", "16"},
        {Vat2020Direction::Apply, 0, "58", "", "112", "5"},
        {Vat2020Direction::Apply, 0, "59", "+19,00", "112", "16"},
        {Vat2020Direction::Apply, 0, "113", "+19,00", "115", "16"},
        {Vat2020Direction::Apply, 0, "114", "+7,00", "115", "5"},
        {Vat2020Direction::Apply, 0, "174", "+19,00", "174", "16"},
        {Vat2020Direction::Apply, 0, "174", "+7,00", "174", "5"},
        {Vat2020Direction::Apply, 0, "176", "+16,00", "176", "+16,00"},
        {Vat2020Direction::Apply, 4, "52", "+7,00", "54", "5"},
        {Vat2020Direction::Apply, 2, "53", "+19,00", "54", "16"},
        {Vat2020Direction::Apply, 5, "58", "+19,00", "58", "16"},
        {Vat2020Direction::Apply, 4, "58", "+7,00", "58", "5"},
        {Vat2020Direction::Apply, 4, "58", "+16,00", "58", "+16,00"},
        {Vat2020Direction::Apply, 4, "59", "+19,00", "59", "+19,00"},
        {Vat2020Direction::Reset, 0, "110", "5", "52", "7"},
        {Vat2020Direction::Reset, 0, "110", "16", "53", "19"},
        {Vat2020Direction::Reset, 0, "110", "+19,00", "110", "+19,00"},
        {Vat2020Direction::Reset, 0, "112", "5", "58", "7"},
        {Vat2020Direction::Reset, 0, "112", "+16,00", "59", "19"},
        {Vat2020Direction::Reset, 0, "115", "16", "113", "19"},
        {Vat2020Direction::Reset, 0, "176", "5", "176", "7"},
        {Vat2020Direction::Reset, 2, "54", "5", "52", "7"},
        {Vat2020Direction::Reset, 4, "54", "16", "53", "19"},
        {Vat2020Direction::Reset, 4, "58", "16", "58", "19"},
        {Vat2020Direction::Reset, 5, "115", "5", "114", "7"},
        {Vat2020Direction::Reset, 4, "174", "16", "174", "19"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.richtung == Vat2020Direction::Apply ? "anwenden " : "zurück ")
                     + std::to_string(f.modus) + " " + f.schluessel + " " + f.satz);
        KeyAndRate kr{t(f.schluessel), t(f.satz)};
        vat2020Exchange(kr, vat2020Table(f.richtung, f.modus), wholeRate(kr.rate));
        EXPECT_EQ(kr.key, t(f.neuerSchluessel));
        EXPECT_EQ(kr.rate, t(f.neuerSatz));
    }
}

TEST(BuchungRechnen, RowsFollowTheKeyButNotTheRateOfAnEarlierRow)
{
    // A row sees the key an earlier row wrote, but the rate it compares is
    // the one read before the first row.
    const Vat2020Row tabelle[] = {{1, 0, 2, 5}, {2, 5, 3, 9}, {2, 19, 4, 8}};
    KeyAndRate kr{QStringLiteral("1"), QStringLiteral("+19,00")};
    vat2020Exchange(kr, tabelle, wholeRate(kr.rate));
    EXPECT_EQ(kr.key, QStringLiteral("4"));
    EXPECT_EQ(kr.rate, QStringLiteral("8"));
}

TEST(BuchungRechnen, The2020ExchangeByDatePeriodAndMode)
{
    const struct {
        const char* fall;
        QDate datum;
        QDate beginn;
        int modus;
        int bereiche;
        const char* schluessel;
        const char* satz;
        bool lief;
        const char* neuerSchluessel;
        const char* neuerSatz;
        bool markiert;
    } faelle[] = {
        {"letzter Tag", QDate(2020, 12, 31), QDate(2020, 1, 1), 1, 0, "53", "+19,00", true, "110", "16", true},
        {"erster Tag", QDate(2020, 7, 1), QDate(2020, 1, 1), 1, 4, "52", "+7,00", true, "54", "5", true},
        {"davor", QDate(2020, 6, 30), QDate(2020, 1, 1), 1, 0, "53", "+19,00", true, "53", "+19,00", false},
        {"nur Satz", QDate(2020, 9, 1), QDate(2020, 1, 1), 1, 4, "174", "+19,00", true, "174", "16", true},
        {"fremder Schlüssel", QDate(2020, 9, 1), QDate(2020, 1, 1), 1, 4, "0", "+0,00", true, "0", "+0,00", false},
        {"zurück", QDate(2021, 3, 1), QDate(2021, 1, 1), 2, 0, "110", "16", true, "53", "19", true},
        {"zurück nur Modus 2", QDate(2021, 3, 1), QDate(2021, 1, 1), 1, 0, "110", "16", true, "110", "16", false},
        {"Modus 2 im Fenster", QDate(2020, 9, 1), QDate(2020, 1, 1), 2, 0, "53", "+19,00", true, "110", "16", true},
        {"ab 2024", QDate(2024, 3, 1), QDate(2024, 1, 1), 2, 0, "110", "16", false, "110", "16", false},
        {"Periode über 2024", QDate(2020, 9, 1), QDate(2024, 1, 1), 1, 0, "53", "+19,00", false, "53", "+19,00", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        KeyAndRate kr{t(f.schluessel), t(f.satz)};
        const Vat2020Outcome o = vat2020Check(kr, f.datum, f.beginn, f.modus, f.bereiche);
        EXPECT_EQ(o.ran, f.lief);
        EXPECT_EQ(kr.key, t(f.neuerSchluessel));
        EXPECT_EQ(kr.rate, t(f.neuerSatz));
        EXPECT_EQ(o.highlight, f.markiert);
    }
}

AreaTexts anteile(const char* i, const char* v, const char* w, const char* z)
{
    AreaTexts a;
    a.share = {t(i), t(v), t(w), t(z)};
    a.part = {QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt"), QStringLiteral("alt")};
    a.vat = a.part;
    a.remainderVisible = true;
    a.remainder = QStringLiteral("alt");
    return a;
}

TEST(BuchungRechnen, TwoAreasTakeTheRoundingDifferenceOnTheLargerPart)
{
    const struct {
        const char* fall;
        const char* betrag;
        const char* i;
        const char* w;
        const char* teilI;
        const char* teilW;
        bool rest;
        const char* restText;
    } faelle[] = {
        {"Gleichstand", "+100,01", "50,00", "50,00", "+50,01", "+50,00", true, "noch zu verteilen: 0% "},
        {"negativ", "-100,01", "50,00", "50,00", "-50,01", "-50,00", true, "noch zu verteilen: 0% "},
        {"W größer", "+0,05", "30,00", "70,00", "+0,02", "+0,03", true, "noch zu verteilen: 0% "},
        {"Drittel", "+100,00", "33,33", "66,67", "+33,33", "+66,67", true, "noch zu verteilen: 0% "},
        {"nicht 100", "+100,01", "30,00", "60,00", "+30,00", "+60,01", true, "noch zu verteilen: 10% "},
        {"Rest mit Nachkomma", "+10,00", "33,33", "33,33", "+3,33", "+3,33", true, "noch zu verteilen: 33,34% "},
        {"über 100", "+10,00", "120,00", "-20,00", "+12,00", "-2,00", true, "noch zu verteilen: 0% "},
        {"W leer", "+10,00", "50,00", "", "+5,00", "alt", false, "alt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        AreaTexts a = anteile(f.i, "", f.w, "");
        areaAmounts(a, t(f.betrag), QString(), QStringLiteral("53"), 2, false);
        EXPECT_EQ(a.part[AreaI], t(f.teilI));
        EXPECT_EQ(a.part[AreaW], t(f.teilW));
        EXPECT_EQ(a.remainderVisible, f.rest);
        EXPECT_EQ(a.remainder, t(f.restText));
        EXPECT_EQ(a.part[AreaV], QStringLiteral("alt"));
    }
}

TEST(BuchungRechnen, FourAreasGiveTheDifferenceToTheFirstLargestPart)
{
    const struct {
        const char* fall;
        const char* betrag;
        const char* anteil[4]; // I, V, W, Z
        const char* teil[4];
        const char* rest;
    } faelle[] = {
        {"Gleichstand bei I", "+10,00", {"33,33", "0,00", "33,33", "33,34"}, {"+3,34", "+0,00", "+3,33", "+3,33"},
         "noch zu verteilen: 0% "},
        {"V vor W", "+0,03", {"0,00", "50,00", "50,00", "0,00"}, {"+0,00", "+0,01", "+0,02", "+0,00"},
         "noch zu verteilen: 0% "},
        {"Z allein am größten", "+0,05", {"10,00", "10,00", "10,00", "70,00"}, {"+0,00", "+0,00", "+0,00", "+0,05"},
         "noch zu verteilen: 0% "},
        {"nicht 100", "+10,00", {"33,33", "0,00", "33,33", "33,33"}, {"+3,33", "+0,00", "+3,33", "+3,33"},
         "noch zu verteilen: 0,01% "},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        AreaTexts a = anteile(f.anteil[0], f.anteil[1], f.anteil[2], f.anteil[3]);
        areaAmounts(a, t(f.betrag), QString(), QStringLiteral("53"), 4, false);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a.part[i], t(f.teil[i])) << i;
        EXPECT_TRUE(a.remainderVisible);
        EXPECT_EQ(a.remainder, t(f.rest));
    }
}

TEST(BuchungRechnen, AnEmptyShareOfFourHidesTheRemainderAndSplitsNoVat)
{
    AreaTexts a = anteile("50,00", "", "50,00", "0,00");
    areaAmounts(a, QStringLiteral("+10,00"), QStringLiteral("+1,90"), QStringLiteral("53"), 4, true);
    EXPECT_EQ(a.part[AreaI], QStringLiteral("+5,00"));
    EXPECT_EQ(a.part[AreaV], QStringLiteral("alt"));
    EXPECT_FALSE(a.remainderVisible);
    EXPECT_EQ(a.vat[AreaI], QStringLiteral("alt"));
}

TEST(BuchungRechnen, AnEmptyAmountOrAModeWithoutSharesChangesNothing)
{
    for (const auto& [betrag, modus] : {std::pair{"", 4}, std::pair{"+10,00", 0}, std::pair{"+10,00", 5}}) {
        AreaTexts a = anteile("50,00", "0,00", "50,00", "0,00");
        areaAmounts(a, t(betrag), QStringLiteral("+1,00"), QStringLiteral("53"), modus, true);
        EXPECT_EQ(a.part, anteile("", "", "", "").part);
        EXPECT_EQ(a.vat, anteile("", "", "", "").vat);
        EXPECT_EQ(a.remainder, QStringLiteral("alt"));
    }
}

TEST(BuchungRechnen, TheVatOfTheAreasIsCorrectedLikeTheirAmounts)
{
    AreaTexts zwei = anteile("50,00", "", "50,00", "");
    areaAmounts(zwei, QStringLiteral("+119,06"), QStringLiteral("+19,01"), QStringLiteral("53"), 2, true);
    EXPECT_EQ(zwei.vat[AreaI], QStringLiteral("+9,51"));
    EXPECT_EQ(zwei.vat[AreaW], QStringLiteral("+9,50"));
    EXPECT_TRUE(zwei.vat[AreaV].isEmpty());

    AreaTexts vier = anteile("33,33", "0,00", "33,33", "33,34");
    areaVat(vier, QStringLiteral("+1,00"), QStringLiteral("53"), 4);
    EXPECT_EQ(vier.vat, (std::array<QString, 4>{QStringLiteral("+0,34"), QStringLiteral("+0,00"),
                                                QStringLiteral("+0,33"), QStringLiteral("+0,33")}));

    // No VAT amount: the texts are emptied and none is filled.
    AreaTexts ohne = anteile("50,00", "", "50,00", "");
    areaVat(ohne, QString(), QStringLiteral("53"), 2);
    EXPECT_EQ(ohne.vat, (std::array<QString, 4>{}));

    // Key 880 splits no VAT and leaves the texts.
    AreaTexts direkt = anteile("100,00", "", "0,00", "");
    areaVat(direkt, QStringLiteral("+1,00"), QStringLiteral("880"), 2);
    EXPECT_EQ(direkt.vat[AreaI], QStringLiteral("alt"));
}

TEST(BuchungRechnen, TheWRangeRuleComparesTheAccountAsText)
{
    const struct {
        int modus;
        const char* konto;
        const char* w;
        QStringList meldungen;
    } faelle[] = {
        {4, "450", "10,00", {QStringLiteral("Zuteilung auf W Bereich nicht zulässig.")}},
        {4, "450", "0,00", {}},
        {4, "200", "5", {QStringLiteral("Zuteilung auf W Bereich nicht zulässig.")}},
        {4, "199", "5", {}},
        {4, "550", "90,00", {QStringLiteral("Zuteilung muss 100% wirtschaftlich sein.")}},
        {4, "550", "100,00", {}},
        {4, "500", "0,00", {QStringLiteral("Zuteilung muss 100% wirtschaftlich sein.")}},
        {4, "4995", "10,00",
         {QStringLiteral("Zuteilung auf W Bereich nicht zulässig."), QStringLiteral("Zuteilung muss 100% wirtschaftlich sein.")}},
        {4, "1000", "10,00", {}},
        {4, "600", "10,00", {}},
        {4, "450", "", {}},
        {2, "250", "10,00", {QStringLiteral("Zuteilung auf W Bereich nicht zulässig")}},
        {2, "299", "10,00", {QStringLiteral("Zuteilung auf W Bereich nicht zulässig")}},
        {2, "350", "50,00", {QStringLiteral("Zuteilung muss 100% wirtschaftlich sein.")}},
        {2, "350", "100,00", {}},
        {0, "450", "10,00", {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.modus) + " " + f.konto + " " + f.w);
        EXPECT_EQ(wRangeMessages(f.modus, t(f.konto), t(f.w)), f.meldungen);
    }
}

TEST(BuchungRechnen, KeyEightEightyWantsOneWholeArea)
{
    const struct {
        int modus;
        std::array<const char*, 4> anteile; // I, V, W, Z
        bool passt;
    } faelle[] = {
        {2, {"100,00", "", "0,00", ""}, true},     {2, {"50,00", "", "50,00", ""}, false},
        {2, {"", "", "100,00", ""}, false},        {4, {"0,00", "100,00", "0,00", "0,00"}, true},
        {4, {"0,00", "50,00", "50,00", "0,00"}, false}, {4, {"100,00", "0,00", "0,00", ""}, false},
        {0, {"", "", "", ""}, true},               {5, {"50,00", "", "", ""}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        EXPECT_EQ(sharesSuitKey880(f.modus, {t(f.anteile[0]), t(f.anteile[1]), t(f.anteile[2]), t(f.anteile[3])}),
                  f.passt);
    }
}

TEST(BuchungRechnen, SharesMakeAHundred)
{
    EXPECT_TRUE(sharesMakeHundred(4, {t("33,33"), t("0,01"), t("33,33"), t("33,33")}));
    EXPECT_FALSE(sharesMakeHundred(4, {t("33,33"), t("0,00"), t("33,33"), t("33,33")}));
    EXPECT_TRUE(sharesMakeHundred(2, {t("33,33"), t(""), t("66,67"), t("")}));
    EXPECT_FALSE(sharesMakeHundred(2, {t("50,00"), t(""), t("49,99"), t("")}));
}

} // namespace
