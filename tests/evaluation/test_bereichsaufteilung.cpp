// The area split of amounts and the fills of one statistics row, without a
// database.

#include "TestPrinters.h"

#include "data/Unit_DataVar.h"
#include "evaluation/Bereichsaufteilung.h"

#include <gtest/gtest.h>

namespace {

// Goes through the same text conversion for inputs and expected values, and keeps more than two
// decimals: "12.3456" and "0.005" must arrive uncut, because the rounding to cents is what the
// tests below check.
Money m(const char* text)
{
    return Money::fromSql(QString::fromLatin1(text), Rounding::HalfAwayFromZero);
}

// Looks a column up by its name, so the tests don't depend on the column order in StatistikZeile.
// An unknown name is recorded as a failure, yet the test runs on with column 0; later mismatches
// in the same test may only follow from that.
int platz(const char* spalte)
{
    for (int i = 0; i < StatistikZeile::kSpalten; ++i)
        if (StatistikZeile::spaltenName(i) == QLatin1String(spalte))
            return i;
    ADD_FAILURE() << "no column " << spalte;
    return 0;
}

// A column of the row as text: "-" when it stays empty.
QString spalte(const StatistikZeile& z, const char* name)
{
    const std::optional<Money>& w = z.spalte(platz(name));
    return w ? w->toSql() : QStringLiteral("-");
}

// Each part is total times percentage, rounded to cents; one part then absorbs what is missing to
// the rounded total. In the first row the parts are 3.333, 3.333 and 3.334, all rounded to 3.33,
// which sum to 9.99; the missing 0.01 goes to I. So the rounded parts are compared, not the
// percentages, where W with 33.34 would win.
TEST(Bereichsaufteilung, FourAreasRoundToCentsAndAddUpToTheTotal)
{
    // Percentages and parts are listed in the order I, V, Z, W, which differs from the order I, V,
    // W, Z that decides between equal parts. Keep this in mind when adding a row. The field danach
    // is the total after the call.
    const struct {
        const char *gesamt, *i, *v, *z, *w;
        const char *ti, *tv, *tz, *tw, *danach;
    } faelle[] = {
        // the remainder goes to the first largest part, in the order I, V, W, Z
        {"10", "33.33", "33.33", "0", "33.34", "3.34", "3.33", "0", "3.33", "10"},
        {"1", "33.3333", "33.3333", "0", "33.3333", "0.34", "0.33", "0", "0.33", "1"},
        {"0.01", "0", "50", "0", "50", "0", "0", "0", "0.01", "0.01"}, // V is taken before W: 0.01 - 0.01
        {"10", "10", "10", "70", "9", "1", "1", "7.1", "0.9", "10"},   // Z largest: it takes the rest
        {"-100", "10", "0", "0", "90", "-10", "0", "0", "-90", "-100"},
        {"100", "50", "0", "0", "50", "50", "0", "0", "50", "100"},
        // sums other than 100: the largest part absorbs the difference
        {"100", "100", "0", "0", "50", "50", "0", "0", "50", "100"},
        {"100", "20", "20", "20", "20", "40", "20", "20", "20", "100"},
        // the total is rounded first, halves away from zero
        {"0.005", "100", "0", "0", "0", "0.01", "0", "0", "0", "0.01"},
        {"-0.005", "0", "0", "0", "100", "0", "0", "0", "-0.01", "-0.01"},
        {"0", "25", "25", "25", "25", "0", "0", "0", "0", "0"},
        // a sum of 0 or less gives no parts and leaves the total as it was
        {"12.3456", "0", "0", "0", "0", "0", "0", "0", "0", "12.3456"},
        {"12.3456", "-10", "0", "0", "5", "0", "0", "0", "0", "12.3456"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1: %2 %3 %4 %5").arg(f.gesamt, f.i, f.v, f.z, f.w).toStdString());
        BereichsSplit s;
        s.Gesamt = m(f.gesamt);
        s.ProzentI = m(f.i);
        s.ProzentV = m(f.v);
        s.ProzentZ = m(f.z);
        s.ProzentW = m(f.w);
        s.GetWERTIVWZ();
        EXPECT_EQ(s.TeilI, m(f.ti));
        EXPECT_EQ(s.TeilV, m(f.tv));
        EXPECT_EQ(s.TeilZ, m(f.tz));
        EXPECT_EQ(s.TeilW, m(f.tw));
        // The call writes the rounded total back into Gesamt, so input and result share one field:
        // 0.005 becomes 0.01. Only a percentage sum of 0 or less leaves it unrounded, as with
        // 12.3456.
        EXPECT_EQ(s.Gesamt, m(f.danach));
    }
}

// Here a code picks one area for the whole rounded total: 1 is I, 2 is V, 3 is Z, 4 is W and 9 is
// S. Code 7 matches none but still rounds 12.345 to 12.35, while code 0 leaves the total
// untouched.
TEST(Bereichsaufteilung, ChartMode5PutsTheWholeTotalIntoTheAreaOfTheCode)
{
    const struct {
        int code;
        const char* gesamt;
        const char *ti, *tv, *tz, *tw, *ts, *danach;
    } faelle[] = {
        {9, "12.345", "0", "0", "0", "0", "12.35", "12.35"},
        {1, "-7", "-7", "0", "0", "0", "0", "-7"},
        {2, "5", "0", "5", "0", "0", "0", "5"},
        {3, "5", "0", "0", "5", "0", "0", "5"},
        {4, "-0.005", "0", "0", "0", "-0.01", "0", "-0.01"},
        {7, "12.345", "0", "0", "0", "0", "0", "12.35"}, // no such area: nothing, total rounded
        {0, "12.345", "0", "0", "0", "0", "0", "12.345"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        BereichsSplit s;
        // Leftovers from an earlier split: the call has to clear the parts it does not fill, also
        // for codes 0 and 7. Without these values a missing reset would go unnoticed, as fresh
        // parts would show the same zeros.
        s.TeilI = s.TeilS = m("99");
        s.Bereichscode = f.code;
        s.Gesamt = m(f.gesamt);
        s.GetWERTIVWZ_SKR42();
        EXPECT_EQ(s.TeilI, m(f.ti));
        EXPECT_EQ(s.TeilV, m(f.tv));
        EXPECT_EQ(s.TeilZ, m(f.tz));
        EXPECT_EQ(s.TeilW, m(f.tw));
        EXPECT_EQ(s.TeilS, m(f.ts));
        EXPECT_EQ(s.Gesamt, m(f.danach));
    }
}

// Kind 1 is income even at -5, kinds 2 and 3 are expenses even at 50. Kind 0 goes by the sign,
// with zero as income; kind 4 reverses the sign, so -50 is income and 50 an expense, and zero
// again counts as income.
TEST(Bereichsaufteilung, IncomeOrExpenseByKindAndSign)
{
    const struct {
        int art;
        const char* betrag;
        bool einnahme;
    } faelle[] = {
        {1, "-5", true}, {0, "0", true},    {0, "5", true},   {0, "-5", false}, {4, "-50", true},
        {4, "0", true},  {4, "50", false}, {2, "50", false}, {3, "50", false},
    };
    for (const auto& f : faelle) {
        SplitBuchung b;
        b.mwst_einnahme_ausgabe = f.art;
        b.betrag_eingabe = m(f.betrag);
        EXPECT_EQ(b.istEinnahme(), f.einnahme) << f.art << " " << f.betrag;
    }
}

class ZeilenFuellung : public ::testing::Test {
protected:
    // BeginnWJ lives outside the fixture and ZeileFuellen reads it without getting it as an
    // argument. 2024 selects the rule that holds from 2023; a test of the older rule sets its own
    // date before filling. TearDown resets it so that no date reaches the next test.
    void SetUp() override { BeginnWJ = QDate(2024, 1, 1); }
    void TearDown() override { BeginnWJ = QDate(); }

    // A booking of 119.00 income gross (key with base and output VAT) in W.
    static SplitBuchung erloes()
    {
        SplitBuchung b;
        b.art = QStringLiteral("Sachkontenbuchung");
        b.betrag_eingabe = m("119");
        b.ust_bemess_wert = m("100");
        b.ust_steuer_wert = m("19");
        b.multiplikator_ust = 1;
        b.ust_0_bereich_100 = 2;
        b.mwst_einnahme_ausgabe = 1;
        b.brutto_netto = 1;
        b.prozent_w = m("100");
        b.mwst_beruecks_w = 1;
        return b;
    }

    // The row is new on each call, but s and afa belong to the fixture and carry over between
    // calls within one test. GoogleTest builds a new fixture for each TEST_F, so both start fresh
    // there. Mode 4 uses the four areas, mode 5 the area code with S.
    StatistikZeile fuellen(const SplitBuchung& b, int modus = 4)
    {
        StatistikZeile z;
        s.ZeileFuellen(b, modus, z, afa);
        return z;
    }

    BereichsSplit s;
    std::optional<BereichsSplit::AfaProzente> afa;
};

// The net is 119 - 19 = 100, which takes both a gross entry (brutto_netto 1) and the tick for W.
TEST_F(ZeilenFuellung, AGrossIncomeInATickedAreaLeavesItsVatOutOfTheNet)
{
    const StatistikZeile z = fuellen(erloes());
    EXPECT_EQ(spalte(z, "buch_betr_w"), "119");
    EXPECT_EQ(spalte(z, "buch_betr_ges"), "119");
    EXPECT_EQ(spalte(z, "buch_betr_ein_w"), "119");
    EXPECT_EQ(spalte(z, "buch_betr_aus_w"), "0");
    EXPECT_EQ(spalte(z, "buch_betr_aus_ges"), "0");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_w"), "100");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_w"), "100");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_nber_w"), "-");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_gesamt"), "100");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_nber_gesamt"), "0");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_w"), "19");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_nber_i"), "0");
    EXPECT_EQ(spalte(z, "vst_steuer_wert_nber_w"), "-");
    EXPECT_EQ(spalte(z, "netto_ein_w"), "100");
    EXPECT_EQ(spalte(z, "netto_ein_ges"), "100");
    EXPECT_EQ(spalte(z, "netto_aus_w"), "0");
    EXPECT_EQ(spalte(z, "netto_w"), "100");
    EXPECT_EQ(spalte(z, "netto_ges"), "100");
    EXPECT_EQ(spalte(z, "buch_betr_s"), "-") << "four areas write no S column";
    EXPECT_EQ(spalte(z, "betrag_umbuchung"), "-");
    EXPECT_FALSE(afa);
}

TEST_F(ZeilenFuellung, WithoutTheTickTheVatStaysInTheNet)
{
    // Only the tick changes against the booking above: the 19 moves from the "ber" to the "nber"
    // column and the net stays at 119.
    SplitBuchung b = erloes();
    b.mwst_beruecks_w = 0;
    const StatistikZeile z = fuellen(b);
    EXPECT_EQ(spalte(z, "ust_steuer_wert_nber_w"), "19");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_w"), "-");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_gesamt"), "0");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_nber_gesamt"), "19");
    EXPECT_EQ(spalte(z, "netto_ein_w"), "119");

    b.brutto_netto = 2; // entered net: the net amount is the gross amount
    b.mwst_beruecks_w = 1;
    EXPECT_EQ(spalte(fuellen(b), "netto_ein_w"), "119");
}

TEST_F(ZeilenFuellung, InputTaxOfAnExpenseFollowsTheTicksPerArea)
{
    SplitBuchung b;
    b.art = QStringLiteral("Sachkontenbuchung");
    b.betrag_eingabe = m("-119");
    b.vst_steuer_wert = m("-19");
    b.multiplikator_ust = 1;
    b.ust_0_bereich_100 = 2;
    b.mwst_einnahme_ausgabe = 2;
    b.brutto_netto = 1;
    b.prozent_i = m("50");
    b.prozent_w = m("50");
    b.mwst_beruecks_w = 1;
    const StatistikZeile z = fuellen(b);
    EXPECT_EQ(spalte(z, "vst_steuer_wert_ber_w"), "-9.5");
    EXPECT_EQ(spalte(z, "vst_steuer_wert_nber_i"), "-9.5");
    EXPECT_EQ(spalte(z, "vst_steuer_wert_ber_gesamt"), "-9.5");
    EXPECT_EQ(spalte(z, "vst_steuer_wert_nber_gesamt"), "-9.5");
    EXPECT_EQ(spalte(z, "buch_betr_aus_i"), "-59.5");
    EXPECT_EQ(spalte(z, "buch_betr_ein_ges"), "0");
    EXPECT_EQ(spalte(z, "netto_aus_i"), "-59.5") << "no deductible input tax in I";
    EXPECT_EQ(spalte(z, "netto_aus_w"), "-50");
    EXPECT_EQ(spalte(z, "netto_aus_ges"), "-109.5");
    EXPECT_EQ(spalte(z, "netto_ges"), "-109.5");
}

TEST_F(ZeilenFuellung, TaxOwedByTheRecipientIsLiableInWBefore2023AndInEveryAreaFrom2023)
{
    SplitBuchung b;
    b.art = QStringLiteral("Sachkontenbuchung");
    b.betrag_eingabe = m("-100");
    b.ust_bemess_wert = m("-100");
    b.ust_steuer_wert = m("-19");
    b.vst_steuer_wert = m("-19");
    // The multiplier turns the sign of the base and the output VAT, so -100 and -19 appear as 100
    // and 19 in the row. The input tax is not turned and stays negative.
    b.multiplikator_ust = -1;
    b.ust_0_bereich_100 = 3;
    b.mwst_einnahme_ausgabe = 2;
    b.brutto_netto = 2;
    b.prozent_i = m("50");
    b.prozent_w = m("50");
    b.mwst_beruecks_w = 1;

    BeginnWJ = QDate(2022, 1, 1);
    StatistikZeile z = fuellen(b);
    EXPECT_EQ(spalte(z, "ust_bemess_wert_i"), "50");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_w"), "50");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_w"), "100");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_i"), "-");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_gesamt"), "100");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_nber_gesamt"), "-");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_w"), "19");
    EXPECT_EQ(spalte(z, "vst_steuer_wert_ber_w"), "-9.5") << "the input tax follows the ticks";
    EXPECT_EQ(spalte(z, "vst_steuer_wert_nber_i"), "-9.5");

    // The same booking with only the year changed: each area now carries its own half, 50 of the
    // base and 9.5 of the tax. That includes I, which has no tick, so the ticks do not steer the
    // output VAT here.
    BeginnWJ = QDate(2023, 1, 1);
    z = fuellen(b);
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_i"), "50");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_w"), "50");
    EXPECT_EQ(spalte(z, "ust_bemess_wert_ber_gesamt"), "100");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_i"), "9.5");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_nber_i"), "-");
    EXPECT_EQ(spalte(z, "netto_aus_w"), "-50") << "entered net";
}

// The booked amount is cut down to the input tax of -190, and since that is deductible the net is
// -190 + 190 = 0. The rest, -1190 + 190 = -1000, goes into the column for asset additions.
TEST_F(ZeilenFuellung, AnAssetPurchaseCarriesOnlyItsDeductibleTaxAsExpense)
{
    SplitBuchung b;
    b.art = QStringLiteral("Anlagenkauf");
    b.betrag_eingabe = m("-1190");
    b.vst_steuer_wert = m("-190");
    b.multiplikator_ust = 1;
    b.mwst_einnahme_ausgabe = 2;
    b.brutto_netto = 1;
    b.prozent_w = m("100");
    b.mwst_beruecks_w = 1;
    StatistikZeile z = fuellen(b);
    EXPECT_EQ(spalte(z, "buch_betr_ges"), "-190");
    EXPECT_EQ(spalte(z, "buch_betr_w"), "-190");
    EXPECT_EQ(spalte(z, "buch_betr_aus_w"), "-190");
    EXPECT_EQ(spalte(z, "buch_betr_ein_w"), "0");
    EXPECT_EQ(spalte(z, "netto_ges"), "0");
    EXPECT_EQ(spalte(z, "betrag_anlagenzugang"), "-1000");

    // The same figures under this kind still book -190 as expense, but write no asset addition,
    // not even a zero.
    b.art = QStringLiteral("AnlagenVorsteuerAufwand");
    z = fuellen(b);
    EXPECT_EQ(spalte(z, "buch_betr_aus_ges"), "-190");
    EXPECT_EQ(spalte(z, "betrag_anlagenzugang"), "-");
}

// The net is 119 - 19 = 100 although no tick is set. The "nber" columns hold a zero here, where
// mode 4 would leave the unused side of a pair empty.
TEST_F(ZeilenFuellung, ChartMode5CountsEveryAreaAsVatLiable)
{
    SplitBuchung b = erloes();
    b.prozent_w = Money();
    // In mode 5 this field carries the area code and not a percentage, so prozent_w is cleared
    // first to leave no share from erloes().
    b.prozent_i = m("9"); // area code S
    b.mwst_beruecks_w = 0;
    const StatistikZeile z = fuellen(b, 5);
    EXPECT_EQ(spalte(z, "buch_betr_s"), "119");
    EXPECT_EQ(spalte(z, "buch_betr_ein_s"), "119");
    EXPECT_EQ(spalte(z, "buch_betr_aus_s"), "0");
    EXPECT_EQ(spalte(z, "buch_betr_i"), "0");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_s"), "19");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_s"), "19");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_nber_s"), "0");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_ber_gesamt"), "19");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_nber_gesamt"), "0");
    EXPECT_EQ(spalte(z, "netto_ein_s"), "100");
    EXPECT_EQ(spalte(z, "netto_s"), "100");
    EXPECT_EQ(spalte(z, "netto_ges"), "100");
}

// The booking still carries VAT, percentages and a tick from erloes(), and none of it may reach
// the row. An unknown kind fills nothing at all.
TEST_F(ZeilenFuellung, TransfersOpeningsAndAdditionsCarryOnlyTheirAmount)
{
    const struct {
        const char* art;
        const char* spalte;
    } faelle[] = {{"Finanzkontenumbuchung", "betrag_umbuchung"},
                  {"Finanzkonteneröffnung", "betrag_eroeffnung"},
                  {"Analgenperiodeneroeffnung", "betrag_eroeffnung"},
                  {"Anlagenzugang", "betrag_anlagenzugang"},
                  {"Irgendetwas", nullptr}};
    for (const auto& f : faelle) {
        SplitBuchung b = erloes();
        // One kind contains an umlaut, so the text has to be read as UTF-8; read as Latin-1 the
        // letter would become two characters and the kind would no longer match.
        b.art = QString::fromUtf8(f.art);
        b.betrag_eingabe = m("250");
        const StatistikZeile z = fuellen(b);
        int gefuellt = 0;
        // Counting the filled columns catches any extra one, which a look at the expected column
        // alone would miss.
        for (int i = 0; i < StatistikZeile::kSpalten; ++i)
            gefuellt += z.spalte(i).has_value();
        EXPECT_EQ(gefuellt, f.spalte ? 1 : 0) << f.art;
        if (f.spalte) {
            EXPECT_EQ(spalte(z, f.spalte), "250") << f.art;
        }
    }
}

// For this kind the percentage fields hold amounts on input. They go into the row as they are, and
// afa returns the shares of the total: -333.33 of -1000 gives 33.33. Income and VAT columns stay
// empty, not zero.
TEST_F(ZeilenFuellung, DepreciationTakesTheAreaAmountsAndTurnsThemIntoPercentages)
{
    SplitBuchung b;
    b.art = QStringLiteral("Abschreibungen");
    b.betrag_eingabe = m("-1000");
    b.prozent_i = m("-333.33");
    b.prozent_w = m("-666.67");
    StatistikZeile z = fuellen(b);
    EXPECT_EQ(spalte(z, "buch_betr_i"), "-333.33");
    EXPECT_EQ(spalte(z, "buch_betr_w"), "-666.67");
    EXPECT_EQ(spalte(z, "buch_betr_ges"), "-1000");
    EXPECT_EQ(spalte(z, "buch_betr_aus_w"), "-666.67");
    EXPECT_EQ(spalte(z, "netto_aus_i"), "-333.33");
    EXPECT_EQ(spalte(z, "netto_ges"), "-1000");
    EXPECT_EQ(spalte(z, "buch_betr_ein_ges"), "-");
    EXPECT_EQ(spalte(z, "ust_steuer_wert_w"), "-");
    // ASSERT ends the test here, because reading an empty optional in the next lines would be
    // undefined.
    ASSERT_TRUE(afa);
    EXPECT_EQ(afa->i, m("33.33"));
    EXPECT_EQ(afa->v, Money());
    EXPECT_EQ(afa->w, m("66.67"));
    EXPECT_FALSE(afa->kst5Leeren);

    // A total of zero leaves nothing to divide by. The shares must still be returned, as zeros, so
    // afa has to be set; the row itself is not looked at.
    b.betrag_eingabe = Money();
    b.prozent_i = b.prozent_w = Money();
    fuellen(b);
    ASSERT_TRUE(afa);
    EXPECT_EQ(afa->i + afa->v + afa->z + afa->w, Money()) << "a row of 0.00 ends with four zeros";

    // In mode 5 the amount for S comes from kst5proz, while the four area amounts are still zero
    // from the step before. Only in this case is kst5Leeren expected to be set; the mode 4 run
    // above leaves it false.
    b.betrag_eingabe = m("-500");
    b.kst5proz = m("-500");
    z = fuellen(b, 5);
    EXPECT_EQ(spalte(z, "buch_betr_s"), "-500");
    EXPECT_EQ(spalte(z, "buch_betr_aus_s"), "-500");
    EXPECT_EQ(spalte(z, "netto_s"), "-500");
    EXPECT_EQ(spalte(z, "netto_aus_s"), "-500");
    ASSERT_TRUE(afa);
    EXPECT_TRUE(afa->kst5Leeren);
}

} // namespace
