// Monthly depreciation as the written recalculation leaves it: the
// automatic rows of each month and the closing row with its rounding
// residue.

#include "AnlagenFixture.h"

#include <map>

namespace {

// One booking row to insert before the recalculation. The test reads art as UTF-8 because names
// such as "Periodeneröffnung" hold an umlaut, while datum is plain ASCII in ISO form.
struct Zeile {
    const char* art;
    const char* datum;
    double wert;
};

// One asset with its starting rows and the result expected after a recalculation. The text members
// point at string literals, which outlive the parameter copies that GoogleTest keeps.
struct AfaFall {
    const char* name;
    int methode;
    int jahre;
    const char* afaBeginn;
    double prozent;
    std::vector<Zeile> zeilen;
    int anzahl;                          // automatic rows
    // Indexes count from 0 and only the listed rows are compared, so a case names just the months
    // where something changes. The text must match exactly, trailing zeros included: "-109.1", not
    // "-109.10".
    std::map<int, const char*> monate;   // index of the row -> "date amount unrounded"
    const char* wertEnde;                // closing value
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as AfaFall. Failure messages then show the case name instead of a dump of the struct.
void PrintTo(const AfaFall& f, std::ostream* os)
{
    *os << f.name;
}

class AfaTest : public AnlagenTest, public ::testing::WithParamInterface<AfaFall> {};

} // namespace

// Stores the asset and its rows, recalculates once, then reads the automatic rows and the closing
// row back. The amounts are compared as text, so a change in rounding or in number format shows up
// as well as a wrong value.
TEST_P(AfaTest, MonthlyRowsAndClosingRow)
{
    const AfaFall& f = GetParam();
    Anlage a;
    a.methode = f.methode;
    a.jahre = f.jahre;
    a.afaBeginn = QString::fromLatin1(f.afaBeginn);
    a.prozent = f.prozent;
    const qint64 id = anlageAnlegen(a);
    // The rows have to be stored before the recalculation, which gets only the asset's id and not
    // the rows themselves.
    for (const Zeile& z : f.zeilen)
        zeile(id, QString::fromUtf8(z.art), QString::fromLatin1(z.datum), z.wert);

    const Money ergebnis = engine().AnlageNeuBerechnen(id, 1, 1);

    EXPECT_EQ(meldungen(), QStringList());
    const QStringList rows = automatisch(id);
    // An ASSERT and not an EXPECT, because the loop below indexes into rows and a shorter list
    // would be read past its end. The joined rows in the message show what was written instead.
    ASSERT_EQ(rows.size(), f.anzahl) << rows.join(u'\n').toStdString();
    for (const auto& [index, text] : f.monate)
        EXPECT_EQ(rows[index], QString::fromLatin1(text)) << "Zeile " << index;
    const QVariantMap ab = abschluss(id);
    EXPECT_EQ(ab.value(QStringLiteral("wert_wj_ende")).toString(), QString::fromLatin1(f.wertEnde));
    EXPECT_EQ(ab.value(QStringLiteral("buchungsdatum")).toString(), QStringLiteral("2024-12-31"));
    // Zero passes too, as in the cases that end fully depreciated with a closing value of "0".
    EXPECT_EQ(ergebnis.isNegative(), false);
}

// December's rounded amount is the rounded total less the eleven rounded rows before it. In
// "linear" that is 4,000.00 - 11 * 333.33 = 333.37. In "Beginn am 15." eleven months remain from
// March's count, 1,200 / 11 = 109.0909; nine rows make 981.82, so December gets 981.82 - 8 *
// 109.09 = 109.10 and 218.18 stays. In "Umbuchung im Mai" four months leave 8,666.6668, the
// transfer makes it 9,866.6668, and over the 26 remaining months that gives about 379.487.
INSTANTIATE_TEST_SUITE_P(
    Faelle, AfaTest,
    ::testing::Values(
        // 36 months from July 2023: 10,000 / 30, then 9,666.6667 / 29 ... all
        // 333.3333; December takes the residue of the rounded rows.
        AfaFall{"linear", 2, 3, "2023-07-01", 0, {{"Periodeneröffnung", "2024-01-01", 10000}}, 12,
                {{0, "2024-01-31 -333.33 -333.3333"}, {10, "2024-11-30 -333.33 -333.3333"},
                 {11, "2024-12-31 -333.37 -333.3333"}},
                "6000"},
        // The last month of the useful life takes the whole remaining value.
        AfaFall{"degressiv", 4, 5, "2020-01-01", 20, {{"Periodeneröffnung", "2024-01-01", 10000}}, 12,
                {{0, "2024-01-31 -166.67 -166.6666"}, {10, "2024-11-30 -166.67 -166.6666"},
                 {11, "2024-12-31 -8166.63 -8166.6674"}},
                "0"},
        // Begin on the 15th: nothing in March, the life counted from March.
        AfaFall{"Beginn am 15.", 2, 1, "2024-03-15", 0, {{"Zugang", "2024-01-01", 1200}}, 9,
                {{0, "2024-04-30 -109.09 -109.0909"}, {8, "2024-12-31 -109.1 -109.0909"}}, "218.18"},
        AfaFall{"ganze Nutzungsdauer", 2, 1, "2024-01-01", 0, {{"Zugang", "2024-01-01", 1200}}, 12,
                {{0, "2024-01-31 -100.0 -100.0"}, {11, "2024-12-31 -100.0 -100.0"}}, "0"},
        AfaFall{"afa_jahre 0 vor dem Jahr", 2, 0, "2023-05-01", 0, {{"Periodeneröffnung", "2024-01-01", 500}}, 1,
                {{0, "2024-01-31 -500.0 -500.0"}}, "0"},
        AfaFall{"afa_jahre 0 im Jahr", 2, 0, "2024-06-01", 0, {{"Zugang", "2024-01-01", 500}}, 0, {}, "500"},
        // A useful life that ran out earlier: the rest goes in January.
        AfaFall{"Rest", 2, 3, "2020-01-01", 0, {{"Periodeneröffnung", "2024-01-01", 50}}, 1,
                {{0, "2024-01-31 -50.0 -50.0"}}, "0"},
        AfaFall{"keine", 3, 0, "2024-01-01", 0, {{"Periodeneröffnung", "2024-01-01", 1000}}, 0, {}, "1000"},
        // A transfer in May raises the value from May on.
        AfaFall{"Umbuchung im Mai", 2, 3, "2023-07-01", 0,
                {{"Periodeneröffnung", "2024-01-01", 10000}, {"Umbuchung", "2024-05-10", 1200}}, 12,
                {{3, "2024-04-30 -333.33 -333.3333"}, {4, "2024-05-31 -379.49 -379.4871"},
                 {11, "2024-12-31 -379.48 -379.4872"}},
                "6830.77"},
        // Special depreciation on the last day leaves the months alone.
        AfaFall{"Sonderabschreibung am letzten Tag", 2, 3, "2023-07-01", 0,
                {{"Periodeneröffnung", "2024-01-01", 10000}, {"Sonderabschreibung", "2024-12-31", -1000}}, 12,
                {{0, "2024-01-31 -333.33 -333.3333"}, {11, "2024-12-31 -333.37 -333.3333"}}, "5000"}),
    [](const ::testing::TestParamInfo<AfaFall>& i) {
        // GoogleTest accepts only ASCII letters, digits and underscores in a parameter name, and
        // the names must be unique within the suite. "Beginn am 15." becomes "Beginn_am_15_", so
        // two cases that differ only in punctuation would collide.
        QString n = QString::fromUtf8(i.param.name);
        n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return n.toStdString();
    });

// The useful life of one year fills the July to June period exactly: 1,200 / 12 = 100 a month with
// no rounding residue. Any deviation therefore comes from the dates and not from the amounts.
TEST_F(AnlagenTest, APeriodFromJulyWritesDecemberAndJanuaryOfTheNextYear)
{
    constexpr qint64 kJuli = Q_INT64_C(2407000004711);
    // The period, the asset and its booking all carry the same key. The period row must exist
    // before fuerPeriode is asked for it below.
    periodeAnlegen(kJuli, 4711, 202407, QStringLiteral("TSV"), QStringLiteral("2024-07-01"),
                   QStringLiteral("2025-06-30"));
    Anlage a;
    a.jahre = 1;
    a.afaBeginn = QStringLiteral("2024-07-01");
    a.periode = kJuli;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Zugang"), QStringLiteral("2024-07-01"), 1200, 2, QVariant(), kJuli);

    const auto kontext = AssetContext::fuerPeriode(db(), kJuli);
    // The optional is dereferenced in the next statement, so an unknown period has to end the test
    // here.
    ASSERT_TRUE(kontext.has_value());
    AssetEngine(db(), *kontext).AnlageNeuBerechnen(id, 1, 1);

    const QStringList rows = automatisch(id);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0], QStringLiteral("2024-07-31 -100.0 -100.0"));
    EXPECT_EQ(rows[5], QStringLiteral("2024-12-31 -100.0 -100.0"));
    // The seventh row is the first one past the turn of the year; its year must advance while the
    // month starts again at 01.
    EXPECT_EQ(rows[6], QStringLiteral("2025-01-31 -100.0 -100.0"));
    EXPECT_EQ(rows[11], QStringLiteral("2025-06-30 -100.0 -100.0"));
    EXPECT_EQ(abschluss(id).value(QStringLiteral("buchungsdatum")).toString(), QStringLiteral("2025-06-30"));
    // Fourteen rows are the addition, twelve automatic rows and the closing row. The filter on the
    // period key means that a row written under another period would lower the count.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen where vereinsstamm_id = ? and "
                                  "anlagenstammsatz_id = ?"),
                   {kJuli, id})
                  .toInt(),
              14);
}

// Checks the month limits alone, without an asset. With base month 7, step i stands for month 7 +
// i - 1: step 6 is December 2023, and step 7 would be month 13 and has to come out as January
// 2024.
TEST_F(AnlagenTest, TheMonthWalkContinuesIntoTheNextCalendarYear)
{
    AssetContext k = AssetContext::aktuell();
    k.beginn = QDate(2023, 7, 1);
    k.ende = QDate(2024, 6, 30);
    TAnlagenRechenstand stand;
    // The engine works on this very object: the year and base month set after construction take
    // effect, and the limits are read back from it. It must therefore outlive the engine.
    AssetEngine e(db(), k, stand);
    stand.Jahr = 2023;
    stand.Monatsbasis = 7;
    QStringList grenzen;
    for (int i = 1; i <= 12; ++i) {
        e.MonatsgrenzenSetzen(i);
        grenzen << stand.Monatsanfang.toString(Qt::ISODate) + u'/' + stand.Folgemonatsanfang.toString(Qt::ISODate);
    }
    // December already needs the roll-over, since its following month starts in the next year.
    EXPECT_EQ(grenzen[5], QStringLiteral("2023-12-01/2024-01-01"));
    EXPECT_EQ(grenzen[6], QStringLiteral("2024-01-01/2024-02-01"));
    EXPECT_EQ(grenzen[11], QStringLiteral("2024-06-01/2024-07-01"));
}

// The base is 10,000 + 2,000 - 500 - 300 = 11,200. The remaining rows have amounts that would each
// shift the sum visibly if they were counted by mistake.
TEST_F(AnlagenTest, DecliningBalanceBaseCountsAdditionsAndManualDepreciationButNotSpecialOrDisposal)
{
    Anlage a;
    a.methode = 4;
    a.prozent = 20;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 10000);
    zeile(id, QStringLiteral("Zugang"), QStringLiteral("2024-01-01"), 2000);
    zeile(id, QStringLiteral("Abschreibung manuell"), QStringLiteral("2024-12-31"), -500);
    // This transfer carries 10 where the deleted addition below carries 20, and it still counts
    // towards the base.
    zeile(id, QStringLiteral("Umbuchung"), QStringLiteral("2024-09-01"), -300, 10);
    zeile(id, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-03-01"), -700);
    zeile(id, QStringLiteral("Abgang"), QStringLiteral("2024-03-01"), -100);
    zeile(id, QStringLiteral("Abschreibung automatisch"), QStringLiteral("2024-01-31"), -99);
    zeile(id, QStringLiteral("Zugang"), QStringLiteral("2024-01-01"), 5000, 20);  // marked for deletion
    AssetEngine e = engine();
    // Only the opening row makes up the value at the start of the period; the addition of 2,000 on
    // the same day stays out.
    EXPECT_EQ(e.WertPeriodenbeginn(id), Money::fromUnits(10000));
    EXPECT_EQ(e.DegressivBasis(id), Money::fromUnits(11200));
}

// A closing row is still written, with the value "0"; a missing row would give an empty string
// here.
TEST_F(AnlagenTest, AnAssetWithoutOpeningRowStartsFromZero)
{
    const qint64 id = anlageAnlegen();
    EXPECT_EQ(engine().AnlageNeuBerechnen(id, 1, 1), Money());
    EXPECT_EQ(automatisch(id), QStringList());
    EXPECT_EQ(abschluss(id).value(QStringLiteral("wert_wj_ende")).toString(), QStringLiteral("0"));
}

TEST_F(AnlagenTest, AnUnreadableDepreciationBeginEndsTheRecalculationAndWritesNothing)
{
    Anlage a;
    a.afaBeginn = QStringLiteral("15.03.2024");
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 1000);
    zeile(id, QStringLiteral("Abschreibung manuell"), QStringLiteral("2024-02-01"), -10);
    // Taken after the setup rows are stored, so the comparison at the end covers only what the
    // recalculation itself changes.
    const QStringList vorher = abbild();
    // The begin is written day first, whereas the other cases use ISO dates. The message has to
    // quote the stored text unchanged, so that the user can find the faulty entry.
    EXPECT_EQ(perioden_fixture::fehlerVon([&] { engine().AnlageNeuBerechnen(id, 1, 1); }),
              QStringLiteral("\"15.03.2024\" ist kein gültiges Datum."));
    EXPECT_EQ(abbild(), vorher);
}
