// Cost ledger and coverage list.

#include "FremdeSperre.h"
#include "KostenBildschirmFixture.h"

#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "platform/AppError.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Sub_Routinen.h"

namespace {

using Spalte = TFrame_Kosten_Manuell::Spalte;

// Checks the cost ledger of one cost centre and the list showing how far bookings are distributed
// to cost centres. The tests put bookings and cost rows into the database with the fixture's
// helpers, open the screen through its subroutine number, then compare grid cells, totals and the
// stored rows. Most handlers are called directly, and the two screens share the split dialog, with
// KstVerteilungAufrufer telling which of them opened it. The selected cost centre, the split and
// the grid row are globals, so they have to be set before the call that uses them.
class Kostenliste : public KostenBildschirmTest {
protected:
    TFrame_Kosten_Manuell* ledger() { return Frame_Kosten_Manuell; }
    TStringGrid* grid() { return ledger()->StringGrid_Kostenbuchungen; }

    void oeffnen(int kst)
    {
        // The ledger takes its cost centre from this global, which holds the id and not the
        // number, so it is set before the subroutine is called.
        AktKstID = Form_DataCon->GetKstID(kst);
        Form_DataCon->CallSubroutine(1301);
    }
};

TEST_F(Kostenliste, RowsByAccountDateDocumentWithTotalsHalvesToEven)
{
    verteilteBuchung(1, -0.05, {{10, 50}, {11, 50}}); // cost centre 10 gets -0.03
    kostenzeile(2, 10, 12.345, 7, QStringLiteral("2024-05-01"), 550);  // 12.34 counted (tie to even)
    kostenzeile(2, 10, -0.015, 5, QStringLiteral("2024-01-10"));       // -0.02 counted
    kostenzeile(3, 10, -500.125, 6, QStringLiteral("2024-01-01"));     // -500.12 counted
    oeffnen(10);
    // Account 550 before 600; within an account by date.
    EXPECT_EQ(spalte(grid(), Spalte::S_Art),
              (QStringList{QStringLiteral(" Manuell"), QStringLiteral(" Budget"), QStringLiteral(" Manuell"),
                           QStringLiteral(" Buchhaltung")}));
    EXPECT_EQ(spalte(grid(), Spalte::S_Konto),
              (QStringList{QStringLiteral("550"), QStringLiteral("600"), QStringLiteral("600"), QStringLiteral("600")}));
    // Row 1 is the budget row, and its amount must not appear in the column of actual values.
    EXPECT_EQ(grid()->cells(Spalte::S_Ist, 1), QString());
    EXPECT_EQ(grid()->cells(Spalte::S_Ist, 3), QStringLiteral("-0,03"));
    // Each row is rounded before it is added: 12.34 - 0.02 - 0.03 = 12.29. Adding 12.345 and
    // -0.015 unrounded would give 12.30.
    EXPECT_EQ(ledger()->TextSaldoIst->text(), QStringLiteral("Saldo Kostenstelle Ist- Wert: +12,29"));
    EXPECT_EQ(ledger()->TextSaldoBudget->text(), QStringLiteral("Saldo Kostenstelle Budgetwert: -500,12"));
    EXPECT_EQ(ledger()->TextUeberschr->text(), QStringLiteral("Buchungen auf der Kostenstelle: 10 Fußball"));
    // After opening, the last of the four rows is selected.
    EXPECT_EQ(grid()->selectedRow(), 3);
}

TEST_F(Kostenliste, TheYearsDepreciationReachesCostCentre99)
{
    // A low-value asset written off in May.
    const qint64 anlage = Form_DataCon->GetAnlagenID(100005, AktVereinsstammID);
    // The id is fetched before the asset's row exists and goes into both inserts, which ties the
    // depreciation entry to the asset.
    db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                             "bezeichnung1, datum_afa_begin, afa_jahre, afa_man_auto_keine, nutzung_proz_i, "
                             "nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, "
                             "erstell_zeit, erstell_user) values (?, ?, 100005, 9911992, 'Beamer', '2024-05-01', 1, 2, "
                             "100, 0, 0, 0, 2, 2, '2024-01-01 10:00:00', 'Test')"),
              {AktVereinsstammID, anlage});
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                             "buchungsart, wert_afa_normal, reihenfolge, erstell_zeit, erstell_user, geloescht) "
                             "values (?, ?, '2024-05-31', 'Abschreibung manuell', -700, 1, '2024-01-01 10:00:00', "
                             "'Test', 2)"),
              {AktVereinsstammID, anlage});
    // The test has written only the asset and its depreciation entry, no cost row. The row
    // expected in the grid has to be derived from that entry.
    oeffnen(99);
    EXPECT_EQ(spalte(grid(), Spalte::S_Art), QStringList{QStringLiteral(" Buchhaltung")});
    EXPECT_EQ(grid()->cells(Spalte::S_Ist, 0), QStringLiteral("-700,00"));
    // The date is that of the depreciation entry, not 1 May, when the depreciation begins.
    EXPECT_EQ(grid()->cells(Spalte::S_Datum, 0), QStringLiteral(" 31.05.2024"));
    EXPECT_EQ(ledger()->TextSaldoIst->text(), QStringLiteral("Saldo Kostenstelle Ist- Wert: -700,00"));
}

TEST_F(Kostenliste, ACostCentreWithoutRowsShowsZeroTotals)
{
    oeffnen(11);
    EXPECT_EQ(grid()->rowCount(), 0);
    // A total of zero is still shown, and with a plus sign.
    EXPECT_EQ(ledger()->TextSaldoIst->text(), QStringLiteral("Saldo Kostenstelle Ist- Wert: +0,00"));
    EXPECT_EQ(ledger()->TextSaldoBudget->text(), QStringLiteral("Saldo Kostenstelle Budgetwert: +0,00"));
}

TEST_F(Kostenliste, DerivedRowsAreNotDeletedManualOnesOnYes)
{
    verteilteBuchung(1, -100, {{10, 100}});
    // Dated before the derived row, so the manual row is row 0 of the grid and the derived one row
    // 1.
    kostenzeile(2, 10, -7, 5, QStringLiteral("2024-01-10"));
    oeffnen(10);
    ASSERT_EQ(grid()->rowCount(), 2);
    grid()->selectRow(1); // the derived row (2024-03-01)
    meldungenLeeren();
    ledger()->SB_KstBuch_loeschenClick(ledger()->SB_KstBuch_loeschen);
    // The refusal is the only message, so no question whether to delete comes before it.
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Diese Kostenstellenbuchung kann nicht gelöscht werden")));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen")).toInt(), 2);

    grid()->selectRow(0);
    // The answer is put in place before the click, since the question is asked while the handler
    // runs.
    env->messages().answers = {QMessageBox::No};
    ledger()->SB_KstBuch_loeschenClick(ledger()->SB_KstBuch_loeschen);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from kstbuchungen")).toInt(), 2);
    // The row is selected again so that the second attempt starts from the same row as the first.
    grid()->selectRow(0);
    env->messages().answers = {QMessageBox::Yes};
    ledger()->SB_KstBuch_loeschenClick(ledger()->SB_KstBuch_loeschen);
    // The kind is compared and not just the count: 1 is the row derived from the booking, so the
    // manual row, kind 2, is the one that went.
    EXPECT_EQ(zeilen(QStringLiteral("select buch_man_budget from kstbuchungen")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(grid()->rowCount(), 1);
}

TEST_F(Kostenliste, AChangedDistributionRewritesBookingAndRowsAndReselects)
{
    const qint64 bu = verteilteBuchung(1, -100, {{10, 100}});
    kostenzeile(2, 10, -7, 5, QStringLiteral("2024-01-10"));
    oeffnen(10);
    // Row 0 is the manual row of January, row 1 the one derived from the booking.
    grid()->selectRow(1);
    ledger()->SB_KstBuch_aendernClick(ledger()->SB_KstBuch_aendern);
    // The ledger enters the split dialog as caller 2, the coverage list as caller 3.
    EXPECT_EQ(KstVerteilungAufrufer, 2);
    EXPECT_EQ(Frame_Kosten_Auswahl->EditKst_[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(Frame_Kosten_Auswahl->EditProz_[0]->text(), QStringLiteral("+100,00"));
    EXPECT_EQ(Frame_Kosten_Auswahl->EditBetrag->text(), QStringLiteral("-100,00"));
    Frame_Kosten_Auswahl->EditProz_[0]->setText(QStringLiteral("40"));
    // The same cost centre is named twice on purpose. Both parts then belong to the open ledger,
    // and the number of its rows shows that the old row was replaced.
    Frame_Kosten_Auswahl->EditKst_[1]->setText(QStringLiteral("10"));
    Frame_Kosten_Auswahl->EditProz_[1]->setText(QStringLiteral("60"));
    Frame_Kosten_Auswahl->CB_VerteilungSpeichernClick(Frame_Kosten_Auswahl->CB_VerteilungSpeichern);
    // The booking itself holds the split: 40 and 60 on cost centre 10, the third place empty, and
    // 40 + 60 = 100 as the coverage.
    EXPECT_EQ(zeilen(QStringLiteral("select kst1_id, kst1proz, kst2_id, kst2proz, kst3_id, kst_zuordnung_prozent "
                                    "from buchungen where id = ?"),
                     {bu}),
              QStringList{QStringLiteral("%1|40|%1|60|null|100").arg(Form_DataCon->GetKstID(10))});
    EXPECT_EQ(zeilen(QStringLiteral("select wert_ist_brutto from kstbuchungen where buchungen_id = ? order by rowid"), {bu}),
              (QStringList{QStringLiteral("-40"), QStringLiteral("-60")}));
    // The manual row plus the two new ones. The old row of -100 is gone, otherwise there would be
    // four.
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->selectedRow(), 1);
}

TEST_F(Kostenliste, AFailedRederivationLeavesBookingAndRowsAsBefore)
{
    const qint64 bu = verteilteBuchung(1, -100, {{10, 100}});
    oeffnen(10);
    // Whole rows are kept for the comparison, so a change in any column would show.
    const QStringList buchung = zeilen(QStringLiteral("select * from buchungen where id = ?"), {bu});
    const QStringList kosten = zeilen(QStringLiteral("select * from kstbuchungen"));
    // Only inserts into kstbuchungen fail. Updating the booking and deleting its old cost rows
    // still work, so either would remain visible if the failed change were not taken back as a
    // whole.
    db().exec(QStringLiteral("create trigger stoerung before insert on kstbuchungen "
                             "begin select raise(abort, 'gestört'); end"));
    grid()->selectRow(0);
    // The row and the split are set by hand in place of the dialog, and the signal then starts the
    // change directly.
    KstGridZeile = 0;
    KstVerteilung = TKstVerteilung{};
    KstVerteilung.KstNr1 = 11;
    KstVerteilung.KstProz1 = Money::fromUnits(100);
    try {
        ProzessSignalSenden(QStringLiteral("KST_Kostenstellenaenderung_Buchhaltungsbuchung"));
    } catch (const AppError&) {
        // shown by the event loop in the program
    }
    EXPECT_EQ(zeilen(QStringLiteral("select * from buchungen where id = ?"), {bu}), buchung);
    EXPECT_EQ(zeilen(QStringLiteral("select * from kstbuchungen")), kosten);
}

// A split naming a cost centre that is gone meanwhile: the booking keeps the
// others, and the centre's message shows once the change is written.
TEST_F(Kostenliste, ACostCentreGoneMeanwhileIsToldOnceTheChangeIsWritten)
{
    const qint64 bu = verteilteBuchung(1, -100, {{10, 100}});
    oeffnen(10);
    grid()->selectRow(0);
    KstGridZeile = 0;
    // A fresh value empties all places, so nothing of an earlier split is carried into this one.
    KstVerteilung = TKstVerteilung{};
    KstVerteilung.KstNr1 = 10;
    KstVerteilung.KstProz1 = Money::fromUnits(40);
    KstVerteilung.KstNr2 = 77;
    KstVerteilung.KstProz2 = Money::fromUnits(60);
    meldungenLeeren();
    // Another program can take the data file while the message is read.
    bool frei = false;
    // Tries to lock the data file while the message is up. The variable stays false if no message
    // comes or if the file is still held at that moment.
    env->messages().onMessage = [&](const QString&) { frei = FremdeSperre(env->databaseFile()).gehalten(); };
    runAsUserAction([] { ProzessSignalSenden(QStringLiteral("KST_Kostenstellenaenderung_Buchhaltungsbuchung")); });
    // The callback refers to a local variable of this test, so it is removed before that variable
    // ends.
    env->messages().onMessage = {};
    EXPECT_TRUE(frei);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die eingegebene Kostenstelle existiert nicht. Sie können die "
                                                      "Kostenstelle auch über die Lupe im Feld Kostenstelle "
                                                      "auswählen.")});
    // Cost centre 77 is dropped with its 60 percent. Its place is empty and the coverage is 40,
    // not 100.
    EXPECT_EQ(zeilen(QStringLiteral("select kst1proz, kst2_id, kst_zuordnung_prozent from buchungen where id = ?"),
                     {bu}),
              QStringList{QStringLiteral("40|null|40")});
}

TEST_F(Kostenliste, SearchSkipsTheKindColumn)
{
    kostenzeile(2, 10, -7, 5);
    oeffnen(10);
    // With no current cell at the start, any hit would show as a change of the current row.
    grid()->setCurrentCell(-1, -1);
    ledger()->Edit_Such_Kto->setText(QStringLiteral("Manuell"));
    ledger()->SearchEditButton_Such_ktoClick(ledger()->SearchEditButton_Such_kto);
    // The text does occur in the grid, but only in the kind column of the single row, so the
    // search must leave the current cell alone.
    EXPECT_EQ(grid()->currentRow(), -1);
}

// The coverage list is read through its first column, the document number. Booking 1 of a test
// appears there as \" 101\", booking 2 as \" 102\", so a list of these texts shows which bookings
// an option lets through and in which order.
class Abdeckung : public KostenBildschirmTest {
protected:
    TFrame_Kosten_FinBuchung* liste() { return Frame_Kosten_FinBuchung; }
    QStringList belege()
    {
        return spalte(liste()->StringGrid_KostenbuchungenFibu, 0);
    }
};

TEST_F(Abdeckung, EachOptionListsExactlyItsBookings)
{
    verteilteBuchung(1, -100, {{10, 30}, {11, 70}}); // fully distributed
    verteilteBuchung(2, -100, {{10, 30}});           // partly
    verteilteBuchung(3, -100, {});                   // none, percent still null
    verteilteBuchung(4, -100, {}, 600, 1);           // deleted
    verteilteBuchung(5, -100, {}, 100);              // on a financial account
    Form_DataCon->CallSubroutine(1302);
    EXPECT_TRUE(liste()->Radio_nicht_100->isChecked());
    // The list opens with the bookings below full coverage. 103 is among them, so a percentage
    // that is still null counts as not distributed. 104 and 105 appear under none of the options.
    EXPECT_EQ(belege(), (QStringList{QStringLiteral(" 102"), QStringLiteral(" 103")}));
    liste()->Radio_keineClick(liste()->Radio_keine);
    // 102 is missing here because its 30 percent is already a part.
    EXPECT_EQ(belege(), QStringList{QStringLiteral(" 103")});
    liste()->Radio_alleClick(liste()->Radio_alle);
    EXPECT_EQ(belege(), (QStringList{QStringLiteral(" 101"), QStringLiteral(" 102"), QStringLiteral(" 103")}));
    TStringGrid* g = liste()->StringGrid_KostenbuchungenFibu;
    EXPECT_EQ(g->cells(4, 0), QStringLiteral("10"));
    EXPECT_EQ(g->cells(5, 0), QStringLiteral("30,00%"));
    // Column 14 holds the sum over the cost centres: 30 + 70 = 100 for the first row. For the
    // third, the null is shown as zero.
    EXPECT_EQ(g->cells(14, 0), QStringLiteral("100,00%"));
    EXPECT_EQ(g->cells(14, 2), QStringLiteral("0,00%"));
    EXPECT_EQ(g->selectedRow(), 2);
}

TEST_F(Abdeckung, CoverageRoundsHalvesToEvenAndSavingReselectsTheRow)
{
    const qint64 bu = verteilteBuchung(1, -100, {{10, 33.335}});
    verteilteBuchung(2, -100, {});
    Form_DataCon->CallSubroutine(1302);
    // 33.335 lies midway between 33.33 and 33.34, and the even last digit decides for 33.34.
    EXPECT_EQ(wert(QStringLiteral("select kst_zuordnung_prozent from buchungen where id = ?"), {bu}).toDouble(), 33.34);
    TStringGrid* g = liste()->StringGrid_KostenbuchungenFibu;
    ASSERT_EQ(g->rowCount(), 2);
    g->selectRow(0);
    liste()->SB_KstBuch_aendernClick(liste()->SB_KstBuch_aendern);
    EXPECT_EQ(KstVerteilungAufrufer, 3);
    // Only the percentage is changed. Cost centre 10 was filled in when the dialog opened.
    Frame_Kosten_Auswahl->EditProz_[0]->setText(QStringLiteral("100"));
    Frame_Kosten_Auswahl->CB_VerteilungSpeichernClick(Frame_Kosten_Auswahl->CB_VerteilungSpeichern);
    // At 100 percent booking 101 no longer fits the option and leaves the list. The selection
    // stays at index 0, where 102 now stands.
    EXPECT_EQ(belege(), QStringList{QStringLiteral(" 102")});
    EXPECT_EQ(g->selectedRow(), 0);
    EXPECT_EQ(wert(QStringLiteral("select kst_zuordnung_prozent from buchungen where id = ?"), {bu}).toDouble(), 100);
}

TEST_F(Abdeckung, ChangeWithAnEmptyListDoesNothing)
{
    Form_DataCon->CallSubroutine(1302);
    // Set to a value neither screen uses as caller, because the global may still hold one from
    // before. If it is still 0 after the click, the split dialog was not started.
    KstVerteilungAufrufer = 0;
    liste()->SB_KstBuch_aendernClick(liste()->SB_KstBuch_aendern);
    EXPECT_EQ(KstVerteilungAufrufer, 0);
    EXPECT_TRUE(meldungen().isEmpty());
}

} // namespace
