// Carrying assets into the next booking year, and the check of last year's
// closing values against this year's openings.

#include "AnlagenFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Uebertrag.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <memory>

namespace {

// Adds the following booking year beside the base fixture's kPeriode. The tests write and close an
// asset's rows in the old year, then call uebertragen, then read what arrived in kNach.
class UebertragTest : public AnlagenTest {
protected:
    // Period id: year and month as yyMM, then the club number padded to nine digits. 2501 and
    // 000004711 give 2501000004711, so the new year belongs to the same club 4711 as the old one.
    static constexpr qint64 kNach = Q_INT64_C(2501000004711);

    void SetUp() override
    {
        AnlagenTest::SetUp();
        periodeAnlegen(kNach, 4711, 202501, QStringLiteral("TSV Musterstadt"), QStringLiteral("2025-01-01"),
                       QStringLiteral("2025-12-31"));
    }

    // The asset's rows of the year written and closed.
    void abschliessen(qint64 anlage)
    {
        AnlageNeuBerechnen(anlage, 0, 1);
    }

    // The shell's driver, with the new year current.
    void uebertragen(bool skr42 = false)
    {
        // The driver is told only the year to copy from; it writes into whichever year is current,
        // so the switch has to come first. kNach stays current afterwards, and a test that goes on
        // in the old year must switch back itself.
        Form_DataCon->VariablenSetzen(kNach, false);
        TFrame_Sys_Vereine_Verwalten verwalten;
        verwalten.AnlagenAktualisieren(kPeriode, skr42);
    }

    // The new year's asset gets an id of its own, so it is found again by its number, which both
    // years share. The default is the number of an asset created without further settings.
    qint64 neueId(qint64 nummer = 100000) { return Form_DataCon->GetAnlagenID(nummer, kNach); }

    // "kind date begin acquisition normal" of the live rows of an asset.
    QStringList zeilen(qint64 anlage)
    {
        // A null in an SQL concatenation makes the whole text null, hence the dash for each value
        // that may be missing. Automatic depreciation rows are left out so that the expectations
        // hold only openings, closings and manual rows.
        return texte(QStringLiteral("select buchungsart || ' ' || buchungsdatum || ' ' || ifnull(wert_wj_begin, '-') || "
                                    "' ' || ifnull(wert_anschaffung, '-') || ' ' || ifnull(wert_afa_normal, '-') from "
                                    "anlagenbuchungen where anlagenstammsatz_id = ? and geloescht = 2 and buchungsart "
                                    "<> 'Abschreibung automatisch' order by buchungsdatum, reihenfolge"),
                     {anlage});
    }
};

TEST_F(UebertragTest, TheOpeningTakesLastYearsClosingValueAndAcquisitionCost)
{
    // Straight-line over three years: 3000 / 3 = 1000 a year, so 2024 closes at 2000.
    const qint64 alt = anlageAnlegen();
    zeile(alt, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3000);
    abschliessen(alt);
    ASSERT_EQ(abschluss(alt).value(QStringLiteral("wert_wj_ende")).toDouble(), 2000.0);

    uebertragen();

    const qint64 neu = neueId();
    EXPECT_EQ(wert(QStringLiteral("select vereinsstamm_id || ' ' || bezeichnung1 || ' ' || afa_jahre || ' ' || "
                                  "nutzung_proz_i from anlagenstammsatz where id = ?"),
                   {neu})
                  .toString(),
              QStringLiteral("2501000004711 Laptop 3 100.0"));
    // The acquisition cost has to travel along with the value: the new year again depreciates 3000
    // / 3 = 1000, not a third of the 2000 that are left. The closing row appears although the test
    // never closes the new asset, so the carry-over recalculates what it creates.
    EXPECT_EQ(zeilen(neu), (QStringList{QStringLiteral("Periodeneröffnung 2025-01-01 2000.0 3000.0 -"),
                                        QStringLiteral("Periodenabschluss 2025-12-31 2000.0 3000.0 -1000.0")}));
    EXPECT_EQ(abschluss(neu).value(QStringLiteral("wert_wj_ende")).toDouble(), 1000.0);
    EXPECT_EQ(meldungen(), QStringList());
}

// 370 days overshoot a year by four or five days, and the result is then set back to the first of
// its month. 2024-03-01 becomes 2025-03-06 and so 2025-03-01. Dates at the end of a month slip
// into the next one: 2024-01-31 becomes 2025-02-04 and so 2025-02-01, and 2024-12-28 even reaches
// January 2026.
TEST_F(UebertragTest, ManualDepreciationMovesBy370DaysToTheFirstOfThatMonth)
{
    const struct {
        QDate alt;
        QDate neu;
    } faelle[] = {
        {QDate(2024, 1, 1), QDate(2025, 1, 1)},
        {QDate(2024, 1, 31), QDate(2025, 2, 1)},
        {QDate(2024, 3, 1), QDate(2025, 3, 1)},
        {QDate(2024, 12, 28), QDate(2026, 1, 1)},
        {QDate(2024, 2, 29), QDate(2025, 3, 1)},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ManuelleAfaFolgedatum(f.alt), f.neu) << f.alt.toString(Qt::ISODate).toStdString();
}

// A manual row of 500 needs at least 500 of closing value. 1000 - 500 leaves exactly 500 and is
// carried; 800 - 500 leaves 300 and is not. In the third case 1500 would be enough, but the row
// would fall on 2026-01-01, after the year's end on 2025-12-31.
TEST_F(UebertragTest, ManualDepreciationIsCarriedOnlyInsideTheYearAndWhileTheValueBearsIt)
{
    const struct {
        const char* fall;
        double eroeffnung;
        const char* datum;
        QStringList erwartet; // the new year's manual rows
    } faelle[] = {
        {"enough value", 1000, "2024-03-01", {QStringLiteral("Abschreibung manuell 2025-03-01 - - -500.0")}},
        {"value short", 800, "2024-03-01", {}},
        {"lands after the year", 2000, "2024-12-28", {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The round before ended with the new year current; the old one must be current again
        // before its rows are written and closed.
        Form_DataCon->VariablenSetzen(kPeriode, false);
        // Both years are emptied. An asset 100000 left in the new year would count as already
        // present, and the next round would not carry it.
        db().exec(QStringLiteral("delete from anlagenbuchungen"));
        db().exec(QStringLiteral("delete from anlagenstammsatz"));
        Anlage a;
        a.methode = 1;
        const qint64 alt = anlageAnlegen(a);
        zeile(alt, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), f.eroeffnung);
        zeile(alt, QStringLiteral("Abschreibung manuell"), QString::fromLatin1(f.datum), -500);
        abschliessen(alt);

        uebertragen();

        EXPECT_EQ(texte(QStringLiteral("select buchungsart || ' ' || buchungsdatum || ' - - ' || wert_afa_normal from "
                                       "anlagenbuchungen where anlagenstammsatz_id = ? and geloescht = 2 and "
                                       "buchungsart = 'Abschreibung manuell'"),
                        {neueId()})
                      .replaceInStrings(QStringLiteral(" - - "), QStringLiteral(" - - ")),
                  f.erwartet);
        // A refused row leaves nothing pending behind.
        EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen where geloescht in (10, 20)")).toInt(), 0);
        // Dropping a manual row is silent: the two refused cases raise no message either.
        EXPECT_EQ(meldungen(), QStringList());
    }
}

TEST_F(UebertragTest, OnlyLiveAssetsThatAreMissingInTheNewYearAreCarried)
{
    // Four assets, one for each outcome: 100000 is carried, 100001 has left, 100002 is marked
    // deleted, and 100003 already exists in the new year.
    const qint64 laufend = anlageAnlegen();
    zeile(laufend, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3000);
    Anlage abgegangen;
    abgegangen.nummer = 100001;
    abgegangen.abgang = 1;
    anlageAnlegen(abgegangen);
    Anlage geloescht;
    geloescht.nummer = 100002;
    const qint64 g = anlageAnlegen(geloescht);
    db().exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1 where id = ?"), {g});
    Anlage vorhanden;
    vorhanden.nummer = 100003;
    anlageAnlegen(vorhanden);
    // The same record is created a second time under the new year, so number 100003 exists in
    // both. The different name tells afterwards which of the two survived.
    vorhanden.periode = kNach;
    vorhanden.name = QStringLiteral("schon da");
    const qint64 da = anlageAnlegen(vorhanden);
    // The old year's 100003 has no rows at all, so a carry-over could not produce 77. That the
    // asset still has no closing row at the end also shows that it was not recalculated.
    zeile(da, QStringLiteral("Periodeneröffnung"), QStringLiteral("2025-01-01"), 77, 2, QVariant(), kNach);
    abschliessen(laufend);

    uebertragen();

    // The query takes in each asset of the new year, so the absence of 100001 and 100002 is
    // checked along with the two that are expected.
    EXPECT_EQ(texte(QStringLiteral("select anlagennummer || ' ' || bezeichnung1 from anlagenstammsatz where "
                                   "vereinsstamm_id = ? order by anlagennummer"),
                    {kNach}),
              (QStringList{QStringLiteral("100000 Laptop"), QStringLiteral("100003 schon da")}));
    // The asset already there keeps its rows.
    EXPECT_EQ(zeilen(da), QStringList{QStringLiteral("Periodeneröffnung 2025-01-01 77.0 77.0 -")});
}

// Without the flag the same asset keeps 100.0 in nutzung_proz_i, as the first test shows. With it
// the carried shares are replaced: nutzung_proz_i becomes 4.0 and the other three 0.0.
TEST_F(UebertragTest, TheChartConversionPutsEveryCarriedAssetIntoTheEconomicArea)
{
    const qint64 alt = anlageAnlegen();
    zeile(alt, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3000);
    abschliessen(alt);

    uebertragen(true);

    EXPECT_EQ(wert(QStringLiteral("select nutzung_proz_i || ' ' || nutzung_proz_v || ' ' || nutzung_proz_z || ' ' || "
                                  "nutzung_proz_w from anlagenstammsatz where id = ?"),
                   {neueId()})
                  .toString(),
              QStringLiteral("4.0 0.0 0.0 0.0"));
}

TEST_F(UebertragTest, WithoutAClosingRowTheAssetStartsAtNothingAndARefusedRecalculationIsReported)
{
    Anlage ohne;
    // This asset gets no rows at all. Its opening in the new year then holds nulls, shown as
    // dashes, while the recalculated closing row holds zeros.
    const qint64 a = anlageAnlegen(ohne);
    Anlage negativ;
    negativ.nummer = 100001;
    const qint64 n = anlageAnlegen(negativ);
    // A closing row that no recalculation would write: the value is negative.
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                             "buchungsart, wert_anschaffung, wert_wj_ende, reihenfolge, geloescht) values (?, ?, "
                             "'2024-12-31', 'Periodenabschluss', 100, -50, 50, 2)"),
              {kPeriode, n});
    Q_UNUSED(a);

    uebertragen();

    EXPECT_EQ(zeilen(neueId()), (QStringList{QStringLiteral("Periodeneröffnung 2025-01-01 - - -"),
                                             QStringLiteral("Periodenabschluss 2025-12-31 0.0 0.0 0.0")}));
    // The recalculation names the negative value, the carry-over the asset.
    ASSERT_EQ(meldungen().size(), 2);
    // The carry-over takes the -50 over as the opening value unchecked; only the recalculation
    // that follows objects. That is why one asset yields two messages, in this order.
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("negativer Anlagewert")));
    EXPECT_EQ(meldungen()[1], QStringLiteral("Fehler bei Übernahme der Anlage ") + QString::number(neueId(100001)));
    // Its master record and opening row stay, without a closing row.
    EXPECT_EQ(zeilen(neueId(100001)), QStringList{QStringLiteral("Periodeneröffnung 2025-01-01 -50.0 100.0 -")});
}

// ---------------------------------------------------------------- period check

class PeriodenCheckTest : public UebertragTest {
protected:
    // The check leaves its result in a query of the print frame, reached through the global
    // pointer. Each test therefore gets a frame of its own, in place before AnlagenPeriodenCheck
    // is called.
    void SetUp() override
    {
        UebertragTest::SetUp();
        druck = std::make_unique<TFrame_Sys_Drucken_1>();
        Frame_Sys_Drucken_1 = druck.get();
    }
    // The reverse of SetUp: the global pointer is cleared before the frame is destroyed, so it
    // never points to a dead object, and the base fixture goes last.
    void TearDown() override
    {
        Frame_Sys_Drucken_1 = nullptr;
        druck.reset();
        UebertragTest::TearDown();
    }
    // One line per difference: asset number, last year's closing, this year's opening, and the
    // first minus the second. Call it after AnlagenPeriodenCheck, which fills the query.
    QStringList differenzen()
    {
        QStringList l;
        Dataset& q = Frame_Sys_Drucken_1->Qu_frei;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName(QStringLiteral("anlagennummer")).toString() + u' '
                     + q.fieldByName(QStringLiteral("wert_vorjahr")).toString() + u' '
                     + q.fieldByName(QStringLiteral("wert_folgejahr")).toString() + u' '
                     + q.fieldByName(QStringLiteral("wert_differenz")).toString();
        return l;
    }
    std::unique_ptr<TFrame_Sys_Drucken_1> druck;
};

TEST_F(PeriodenCheckTest, ListsEveryAssetWhoseOpeningDiffersFromLastYearsClosing)
{
    // 9000 over three years closes at 6000. Its opening is lowered to 5900 further down, which
    // makes the listed difference 100.
    const qint64 korrigiert = anlageAnlegen();
    zeile(korrigiert, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 9000);
    Anlage stimmt;
    stimmt.nummer = 100001;
    // 3000 closes at 2000 and is opened with 2000, so this asset must not be listed.
    const qint64 s = anlageAnlegen(stimmt);
    zeile(s, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3000);
    Anlage weg;
    weg.nummer = 100002;
    // With this method the 400 are still there at the closing, so the whole 400 shows up as the
    // difference once the new year's rows are gone.
    weg.methode = 3;
    const qint64 w = anlageAnlegen(weg);
    zeile(w, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 400);
    Anlage abgegangen;
    abgegangen.nummer = 100003;
    const qint64 ab = anlageAnlegen(abgegangen);
    zeile(ab, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 900);
    zeile(ab, QStringLiteral("Abgang"), QStringLiteral("2024-06-01"), -1);
    for (const qint64 a : {korrigiert, s, w, ab})
        abschliessen(a);
    // The mark keeps the asset out of the carry-over. It then has no counterpart in the new year,
    // and still the check does not list it.
    db().exec(QStringLiteral("update anlagenstammsatz set abgang_ja_nein = 1 where id = ?"), {ab});
    uebertragen();
    // One opening corrected, one asset not carried at all.
    db().exec(QStringLiteral("update anlagenbuchungen set wert_wj_begin = 5900 where anlagenstammsatz_id = ? and "
                             "buchungsart = 'Periodeneröffnung'"),
              {neueId()});
    // Only the rows go; the master record stays. A year without an opening row counts as 0, hence
    // 400 against 0.
    db().exec(QStringLiteral("delete from anlagenbuchungen where anlagenstammsatz_id = ?"), {neueId(100002)});

    EXPECT_TRUE(AnlagenPeriodenCheck());
    EXPECT_EQ(differenzen(), (QStringList{QStringLiteral("100000 6000 5900 100"), QStringLiteral("100002 400 0 400")}));
}

TEST_F(PeriodenCheckTest, WithoutPreviousYearOrItsAssetRowsThereIsNothingToCompare)
{
    // First period of the club: nothing is touched.
    db().exec(QStringLiteral("create table tmp_anlage_periode_check (anlagennummer integer)"));
    // The table made above is a marker: it survives because the check gives up before it clears
    // the old result. In the second half a previous year exists, so the table is dropped first,
    // and only then does the lack of rows end the check.
    EXPECT_FALSE(AnlagenPeriodenCheck());
    EXPECT_TRUE(db().hasTable(QStringLiteral("tmp_anlage_periode_check")));

    // A previous year without asset rows: the old result is gone.
    Form_DataCon->VariablenSetzen(kNach, false);
    EXPECT_FALSE(AnlagenPeriodenCheck());
    EXPECT_FALSE(db().hasTable(QStringLiteral("tmp_anlage_periode_check")));
}

TEST_F(PeriodenCheckTest, TheSkr42CopyHoldsEveryRowWithThreeEmptyAreaColumns)
{
    const qint64 a = anlageAnlegen();
    zeile(a, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 100);
    // One row is given 10, the next 1, and the last belongs to the following year. All four are
    // expected in the copy, which therefore filters neither by that value nor by year.
    zeile(a, QStringLiteral("Zugang"), QStringLiteral("2024-02-01"), 50, 10);
    zeile(a, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-03-01"), -10, 1);
    zeile(a, QStringLiteral("Periodeneröffnung"), QStringLiteral("2025-01-01"), 100, 2, QVariant(), kNach);

    AnlagenbuchungenAuswSKR42Anlegen();

    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen_ausw_skr42")).toInt(), 4);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen_ausw_skr42 where wert_afa_normal_s is null "
                                  "and wert_afa_sonder_s is null and wert_abgang_s is null"))
                  .toInt(),
              4);
    // Built anew each time.
    AnlagenbuchungenAuswSKR42Anlegen();
    // Appending to the existing copy would give 8.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen_ausw_skr42")).toInt(), 4);
}

} // namespace
