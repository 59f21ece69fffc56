// Derived cost rows: shares of one booking, and the rebuild of two periods.

#include "PeriodenFixture.h"
#include "costs/KstAbleitung.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks how one booking is shared out over its cost centre slots. Each row of faelle() holds a
// booking as text; the parametrised test turns it into CostBookingValues, calls deriveCostShares
// with the row's mode and compares gross, net, percent sum, direction and five slots. A last test
// checks costCentShare, the rounding of one share, by itself. m() turns both the inputs and the
// expected texts into Money, so the comparison through toSql() does not depend on how a number was
// written in the table.
Money m(const char* text)
{
    return Money::fromSql(QString::fromLatin1(text), Rounding::HalfAwayFromZero);
}

// One slot of a booking. Without benannt it gets no cost centre id, and its percent counts neither
// in the sum nor in the shares: with 60 % named and 40 % unnamed, -119 gives a sum of 60, a first
// share of -71.40 and a second of 0.
struct Slot {
    bool benannt;
    const char* prozent;
};

struct AbleitungsFall {
    const char* name;
    // Modes 0 and 5 take the whole VAT off the gross, modes 2 and 4 the VAT of the counted areas,
    // and mode 3 leaves net equal to gross.
    int modus;
    // For an Anlagenkauf the tax replaces the amount: gross is vst less ust and net is 0, so in
    // mode 0 vst -190 and ust 10 give -200.
    const char* art;
    const char* betrag;
    const char* mwst;
    const char* vst;
    const char* ust; // nullptr = null
    const char* proz[4]; // I, V, Z, W
    // 1 counts the tax of an area, 2 leaves it out. With W at 60 % and 1, VAT of -19 counts as
    // -11.40, so net is -119 + 11.40 = -107.60. An asset purchase in mode 2 takes the whole ust
    // off the counted vst: 30 % of -190 is -57, and -57 + 10 = -47.
    int beruecks[4];     // I, V, Z, W
    std::vector<Slot> stellen;
    const char* brutto;
    const char* netto;
    // Percents of the named slots. The residue is handed out at exactly 100: three times 33.33
    // makes 99.99, and the missing cent of -100 stays undistributed.
    const char* summe;
    // At a sum of 100 the largest share takes the residue, the first one among equals. -119 at
    // 33.33, 33.33 and 33.34 % rounds to -39.66, -39.66 and -39.67, a cent short, so the third
    // becomes -39.68.
    std::vector<const char*> bruttoAnteile;
    std::vector<const char*> nettoAnteile;
    int einnahmeAusgabe;
};

const std::vector<AbleitungsFall>& faelle()
{
    static const std::vector<AbleitungsFall> f = {
        {"Mode0ThreeThirdsLargestTakesResidue", 0, "Sachkontenbuchung", "-119", "-19", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "33.33"}, {true, "33.33"}, {true, "33.34"}},
         "-119", "-100", "100", {"-39.66", "-39.66", "-39.68"}, {"-33.33", "-33.33", "-33.34"}, 2},
        {"Mode0SumBelowHundredKeepsShares", 0, "Sachkontenbuchung", "-100", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "33.33"}, {true, "33.33"}, {true, "33.33"}},
         "-100", "-100", "99.99", {"-33.33", "-33.33", "-33.33"}, {"-33.33", "-33.33", "-33.33"}, 2},
        {"Mode0HalfCentTiesToEvenFirstSlotTakesResidue", 0, "Sachkontenbuchung", "-0.05", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "50"}, {true, "50"}},
         "-0.05", "-0.05", "100", {"-0.03", "-0.02"}, {"-0.03", "-0.02"}, 2},
        {"Mode5AsMode0", 5, "Sachkontenbuchung", "238", "38", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "100"}},
         "238", "200", "100", {"238"}, {"200"}, 1},
        {"Mode0AssetPurchaseIsInputTaxLessOutputTax", 0, "Anlagenkauf", "-1190", "-190", "-190", "10",
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "100"}},
         "-200", "0", "100", {"-200"}, {"0"}, 2},
        {"Mode0AssetPurchaseWithoutOutputTax", 0, "Anlagenkauf", "-1190", "-190", "-190", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "100"}},
         "-190", "0", "100", {"-190"}, {"0"}, 2},
        {"Mode2LargerAreaTakesResidue", 2, "Sachkontenbuchung", "-119", "-19", "0", nullptr,
         {"40", "0", "0", "60"}, {2, 0, 0, 1}, {{true, "100"}},
         "-119", "-107.6", "100", {"-119"}, {"-107.6"}, 2},
        {"Mode2EqualSharesResidueGoesToW", 2, "Sachkontenbuchung", "-1.05", "-0.05", "0", nullptr,
         {"50", "0", "0", "50"}, {2, 0, 0, 1}, {{true, "100"}},
         "-1.05", "-1.02", "100", {"-1.05"}, {"-1.02"}, 2},
        {"Mode2AssetPurchaseGrossFromCountedAreas", 2, "Anlagenkauf", "-1190", "-190", "-190", "-10",
         {"30", "0", "0", "70"}, {1, 0, 0, 2}, {{true, "100"}},
         "-47", "0", "100", {"-47"}, {"0"}, 2},
        {"Mode4FourQuartersTwoCostCentres", 4, "Sachkontenbuchung", "-107", "-7", "0", nullptr,
         {"25", "25", "25", "25"}, {2, 2, 1, 1}, {{true, "50"}, {true, "50"}},
         "-107", "-103.5", "100", {"-53.5", "-53.5"}, {"-51.75", "-51.75"}, 2},
        {"Mode4AssetPurchase", 4, "Anlagenkauf", "-1190", "-190", "-190", nullptr,
         {"30", "0", "0", "70"}, {2, 0, 0, 1}, {{true, "100"}},
         "-133", "0", "100", {"-133"}, {"0"}, 2},
        // Shares I -0.02, V -0.02, W -0.02, Z -0.02 of -0.10: all equal, I
        // comes first in the scan and takes -0.04.
        {"Mode4TieResidueToFirstArea", 4, "Sachkontenbuchung", "-1.10", "-0.10", "0", nullptr,
         {"25", "25", "25", "25"}, {1, 2, 2, 2}, {{true, "100"}},
         "-1.1", "-1.06", "100", {"-1.1"}, {"-1.06"}, 2},
        // W and Z both -0.02 of -0.05: W is scanned before Z and takes -0.03.
        {"Mode4ScanOrderIVWZ", 4, "Sachkontenbuchung", "-1.05", "-0.05", "0", nullptr,
         {"10", "10", "40", "40"}, {2, 2, 2, 1}, {{true, "100"}},
         "-1.05", "-1.02", "100", {"-1.05"}, {"-1.02"}, 2},
        {"Mode4SameAreasZCounted", 4, "Sachkontenbuchung", "-1.05", "-0.05", "0", nullptr,
         {"10", "10", "40", "40"}, {2, 2, 1, 2}, {{true, "100"}},
         "-1.05", "-1.03", "100", {"-1.05"}, {"-1.03"}, 2},
        {"OtherChartModeKeepsAmount", 3, "Sachkontenbuchung", "-119", "-19", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "100"}},
         "-119", "-119", "100", {"-119"}, {"-119"}, 2},
        {"SlotWithoutCostCentreCountsNothing", 0, "Sachkontenbuchung", "-119", "-19", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "60"}, {false, "40"}},
         "-119", "-100", "60", {"-71.4", "0"}, {"-60", "0"}, 2},
        // Slot 2 without cost centre, stellen 1 and 3 make 100 %: the residue
        // stays on the named stellen.
        {"GapBetweenNamedSlots", 0, "Sachkontenbuchung", "-0.01", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "50"}, {false, "30"}, {true, "50"}},
         "-0.01", "-0.01", "100", {"-0.01", "0", "0"}, {"-0.01", "0", "0"}, 2},
        {"EmptyFirstSlot", 0, "Sachkontenbuchung", "-0.01", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{false, "0"}, {true, "50"}, {true, "50"}},
         "-0.01", "-0.01", "100", {"0", "-0.01", "0"}, {"0", "-0.01", "0"}, 2},
        {"ResidueOnlyAtExactlyHundred", 0, "Sachkontenbuchung", "-0.05", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "50"}, {true, "50.0001"}},
         "-0.05", "-0.05", "100.0001", {"-0.02", "-0.03"}, {"-0.02", "-0.03"}, 2},
        // Direction comes from the whole amount, even where the share is 0.
        {"ExpenseFromWholeGrossAmount", 0, "Sachkontenbuchung", "-0.01", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "10"}},
         "-0.01", "-0.01", "10", {"0"}, {"0"}, 2},
        {"ZeroIsIncome", 0, "Sachkontenbuchung", "0", "0", "0", nullptr,
         {"0", "0", "0", "0"}, {0, 0, 0, 0}, {{true, "100"}},
         "0", "0", "100", {"0"}, {"0"}, 1},
    };
    return f;
}

class Ableitung : public ::testing::TestWithParam<AbleitungsFall> {};

TEST_P(Ableitung, SharesAsTheBookingDemands)
{
    const AbleitungsFall& f = GetParam();
    CostBookingValues b;
    b.art = QString::fromLatin1(f.art);
    b.betragEingabe = m(f.betrag);
    b.mwstBetrag = m(f.mwst);
    b.vstSteuerWert = m(f.vst);
    // Left unset for nullptr, so a booking without output tax is tried as such and not as one with
    // a tax of 0.
    if (f.ust)
        b.ustSteuerWert = m(f.ust);
    b.prozentI = m(f.proz[0]);
    b.prozentV = m(f.proz[1]);
    b.prozentZ = m(f.proz[2]);
    b.prozentW = m(f.proz[3]);
    b.beruecksI = f.beruecks[0];
    b.beruecksV = f.beruecks[1];
    b.beruecksZ = f.beruecks[2];
    b.beruecksW = f.beruecks[3];
    // An unnamed slot still gets its percent, which is what proves that the percent is ignored.
    // Named slots get distinct ids from 100 upwards.
    for (std::size_t k = 0; k < f.stellen.size(); ++k) {
        if (f.stellen[k].benannt)
            b.kstId[k] = 100 + static_cast<qint64>(k);
        b.kstProzent[k] = m(f.stellen[k].prozent);
    }
    const CostShares s = deriveCostShares(b, f.modus);
    EXPECT_EQ(s.brutto.toSql(), m(f.brutto).toSql());
    EXPECT_EQ(s.netto.toSql(), m(f.netto).toSql());
    EXPECT_EQ(s.summeProzent.toSql(), m(f.summe).toSql());
    EXPECT_EQ(s.einnahmeAusgabe(), f.einnahmeAusgabe);
    // Slots beyond the row's list are expected to be 0, so a residue that lands in an empty slot
    // fails the test.
    for (std::size_t k = 0; k < 5; ++k) {
        const char* brutto = k < f.bruttoAnteile.size() ? f.bruttoAnteile[k] : "0";
        const char* netto = k < f.nettoAnteile.size() ? f.nettoAnteile[k] : "0";
        EXPECT_EQ(s.bruttoAnteil[k].toSql(), m(brutto).toSql()) << "slot " << k + 1;
        EXPECT_EQ(s.nettoAnteil[k].toSql(), m(netto).toSql()) << "slot " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, Ableitung, ::testing::ValuesIn(faelle()),
                         [](const ::testing::TestParamInfo<AbleitungsFall>& i) { return std::string(i.param.name); });

TEST(KostenAnteil, ExactProductRoundedToEvenCent)
{
    const struct {
        const char* betrag;
        const char* prozent;
        const char* anteil;
    } f[] = {
        {"-0.05", "50", "-0.02"},  {"-0.07", "50", "-0.04"}, {"0.05", "50", "0.02"},
        {"1.0001", "50", "0.5"},   // 50.005 cents: no tie, nearest whole cent
        {"-119", "33.33", "-39.66"}, {"1000000000", "33.3333", "333333000"},
    };
    for (const auto& c : f)
        EXPECT_EQ(costCentShare(m(c.betrag), m(c.prozent)).toSql(), m(c.anteil).toSql()) << c.betrag << " " << c.prozent;
}

} // namespace
