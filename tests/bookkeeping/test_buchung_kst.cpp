// The cost-centre field of booking entry: a typed cost centre, a split
// handed back by the cost-centre area, the text that shows it, and the
// buttons that open the list or the split dialog.

#include "BuchungsFixture.h"

#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

namespace {

// Compared as a whole with the recorded messages, so any change of wording in the program has to
// be made here too.
const QString kUnbekannt = QStringLiteral("Die eingegebene Kostenstelle existiert nicht. Sie können die Kostenstelle "
                                          "auch über die Lupe im Feld Kostenstelle auswählen.");
// The two \r are part of the comparison as well.
const QString kVerteilt = QStringLiteral(
    "Die Buchung ist bereits auf mehrere Kostenstellen aufgeteilt. Sie können daher an dieser Stelle keine "
    "Kostenstelle eintragen.\r\rKlicken Sie auf den Button mit den drei Punkten (im Eingabefeld der Kostenstelle), "
    "um die Kostenstellenverteilung anzupassen.");

// Tests start with `erfassung`, which leaves an open, unsaved entry and an empty message list.
// From there a cost centre arrives by typing, by `verteilungZurueck` or through the real dialogs,
// and the global KstVerteilung holds the result that the field, the text beside it and the stored
// booking are checked against. KstVerteilungAufrufer, KstAuswahlModus and SignalPanel are shared
// globals too, so tests reset them before a click whose effect they check.
class KstTest : public BuchungTest {
protected:
    // Manual entry on an account with cost centres 10 "Jugend" and 20 "Senioren".
    void erfassung(const Plan& plan = Plan(), const QString& gegenkonto = QStringLiteral("205"))
    {
        buchungsbildschirm(plan);
        // The id comes from GetKstID, the same call the later queries use to recognise the cost
        // centre in a stored booking.
        for (const auto& [nummer, name] : {std::pair{10, "Jugend"}, std::pair{20, "Senioren"}})
            env->db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) "
                                          "values (?, ?, ?, ?)"),
                           {AktVereinsstammID, Form_DataCon->GetKstID(nummer), nummer, QString::fromLatin1(name)});
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditDatum, QStringLiteral("15.03.2024"));
        tippen(b->EditBetrag, QStringLiteral("-100"));
        tippen(b->EditGegenkonto, gegenkonto);
        // Drops whatever the set-up reported, so that tests can compare the complete message list.
        meldungenLeeren();
    }

    // The split dialog hands five pairs back.
    void verteilungZurueck(std::initializer_list<std::pair<int, double>> paare)
    {
        TKstVerteilung v;
        // The arrays give the numbered members an index. They have five slots and the loop does
        // not check the bound, so at most five pairs may be passed; pairs left out keep what a new
        // TKstVerteilung holds.
        qint32* nummern[] = {&v.KstNr1, &v.KstNr2, &v.KstNr3, &v.KstNr4, &v.KstNr5};
        Money* anteile[] = {&v.KstProz1, &v.KstProz2, &v.KstProz3, &v.KstProz4, &v.KstProz5};
        int i = 0;
        for (const auto& [nummer, anteil] : paare) {
            *nummern[i] = nummer;
            *anteile[i] = Money::fromDouble(anteil, Rounding::HalfAwayFromZero);
            ++i;
        }
        // The global has to be filled before the signal is sent, because the signal carries only a
        // name and no split.
        KstVerteilung = v;
        ProzessSignalSenden(QStringLiteral("KST_inBuchhaltungUebernehmen"));
    }
};

TEST_F(KstTest, ATypedCostCentreIsTakenOrRefused)
{
    erfassung();
    // The cases share one entry, so their order counts: 77 follows a valid 10 and must wipe field,
    // name and pair 1, not leave the 10 standing. The empty input at the end does the same to 20,
    // but without a message.
    const struct {
        const char* getippt;
        const char* feld;
        const char* name;
        int paar1;
        QStringList meldungen;
    } faelle[] = {
        {"10", "10", "Jugend", 10, {}},
        {"77", "", "", 0, {kUnbekannt}},
        {"20", "20", "Senioren", 20, {}},
        {"", "", "", 0, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        // Emptied per case, so each one is compared with its own messages only.
        meldungenLeeren();
        tippen(b->EditKst, QString::fromLatin1(f.getippt));
        EXPECT_EQ(b->EditKst->text(), QString::fromLatin1(f.feld));
        EXPECT_EQ(b->Text_Kst->text(), QString::fromLatin1(f.name));
        EXPECT_EQ(KstVerteilung.KstNr1, f.paar1);
        EXPECT_EQ(meldungen(), f.meldungen);
    }
    // Clearing keeps the percentage of pair 1.
    EXPECT_EQ(KstVerteilung.KstProz1, Money::fromUnits(100));
}

TEST_F(KstTest, AHandedBackSplitIsShownAsText)
{
    erfassung();
    // Two or more pairs leave the field empty and are listed in the text; a single pair of 100%
    // looks like a typed cost centre; no pair empties both. Whole percentages appear without
    // decimals, others with a comma. Cost centre 30 was not created by the set-up, yet the list
    // can show it, as it needs only the number.
    const struct {
        std::initializer_list<std::pair<int, double>> paare;
        const char* feld;
        const char* text;
    } faelle[] = {
        {{{10, 60}, {20, 40}}, "", "Verteilung: 60% KSt 10, 40% KSt 20"},
        {{{10, 33.33}, {20, 33.33}, {30, 33.34}}, "", "Verteilung: 33,33% KSt 10, 33,33% KSt 20, 33,34% KSt 30"},
        {{{20, 100}}, "20", "Senioren"},
        {{}, "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        verteilungZurueck(f.paare);
        EXPECT_EQ(b->EditKst->text(), QString::fromLatin1(f.feld));
        EXPECT_EQ(b->Text_Kst->text(), QString::fromLatin1(f.text));
    }
}

TEST_F(KstTest, ASplitChangesOnlyThroughTheSplitDialog)
{
    erfassung();
    verteilungZurueck({{10, 60}, {20, 40}});
    const QString text = b->Text_Kst->text();

    // Leaving the empty field keeps it.
    tippen(b->EditKst, QString());
    EXPECT_EQ(b->Text_Kst->text(), text);
    EXPECT_EQ(KstVerteilung.KstNr2, 20);

    // Typing is refused.
    betreten(b->EditKst);
    // The text is set before the key handler is called, so that the check below can see the
    // refusal take the character out again.
    b->EditKst->setText(QStringLiteral("1"));
    b->EditKst->onKeyDown(Qt::Key_1);
    EXPECT_EQ(meldungen(), QStringList{kVerteilt});
    EXPECT_TRUE(b->EditKst->text().isEmpty());
    // For a single cost centre, leaving the empty field sets pair 1 to 0. With a split, pair 1
    // must stay at 10 with 60%.
    verlassen(b->EditKst);
    EXPECT_EQ(KstVerteilung.KstNr1, 10);
    EXPECT_EQ(KstVerteilung.KstProz1, Money::fromUnits(60));
    EXPECT_EQ(b->Text_Kst->text(), text);

    // The magnifier opens the split dialog, not the list.
    KstVerteilungAufrufer = 0;
    SignalPanel = nullptr;
    b->SearchEditButton2->click();
    EXPECT_EQ(SignalPanel, Frame_Kosten_Auswahl->Rect_Kst_Verteilen);
    EXPECT_EQ(KstVerteilungAufrufer, 1);

    // The split is stored with the booking.
    b->SB_Buch_Speichern->click();
    // Percentages and id comparison are joined into one string: 60.0, 40.0, and 1 for a second
    // cost centre that matches 20. The condition leaves out the booking with counter 1.
    EXPECT_EQ(wert(QStringLiteral("select kst1proz || ' ' || kst2proz || ' ' || (kst2_id = ?) from buchungen where "
                                  "zaehler_verein_per > 1"),
                   {Form_DataCon->GetKstID(20)})
                  .toString(),
              QStringLiteral("60.0 40.0 1"));
}

TEST_F(KstTest, TheButtonsOpenTheListOrTheSplitDialogForBookingEntry)
{
    erfassung();
    // Pointers to members pair each button with the panel it should open; the frames are applied
    // to them in the loop.
    const struct {
        TSpeedButton* TFrame_Buch_Master::*knopf;
        TRectangle* TFrame_Kosten_Auswahl::*panel;
    } faelle[] = {
        {&TFrame_Buch_Master::SearchEditButton2, &TFrame_Kosten_Auswahl::Rect_Kst_Auswaehlen},
        {&TFrame_Buch_Master::EllipsesEditButtonKstverteilen, &TFrame_Kosten_Auswahl::Rect_Kst_Verteilen},
    };
    for (const auto& f : faelle) {
        // Without the reset the second case could pass on values left by the first, since both
        // buttons set the same mode and caller.
        KstAuswahlModus.clear();
        KstVerteilungAufrufer = 0;
        SignalPanel = nullptr;
        (b->*f.knopf)->click();
        EXPECT_EQ(SignalPanel, Frame_Kosten_Auswahl->*f.panel);
        EXPECT_EQ(KstAuswahlModus, QStringLiteral("KST aus Buchhaltung"));
        EXPECT_EQ(KstVerteilungAufrufer, 1);
    }
    // A stored booking shown read-only opens nothing.
    b->SB_Erfass_BeendenClick(nullptr);
    // The loop left the split panel here, so it has to be cleared for the check to mean anything.
    SignalPanel = nullptr;
    b->SearchEditButton2->click();
    EXPECT_EQ(SignalPanel, nullptr);
}

TEST_F(KstTest, EnterAsksToSaveOnlyWhenTheAreaBlockCannotBeUsed)
{
    Plan ohneBereiche;
    ohneBereiche.vereinsart = 30;
    ohneBereiche.finanzkonto = 921;
    const struct {
        const char* name;
        Plan plan;
        const char* gegenkonto;
        bool frage;
    } faelle[] = {
        {"WithAreas", Plan(), "600", false},
        {"ChartWithoutAreas", ohneBereiche, "8000", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case needs its own chart, so the second must not build on the first one's data.
        neuStarten();
        erfassung(f.plan, QString::fromLatin1(f.gegenkonto));
        // The question, where it comes, is answered with No, so nothing is saved. In the case
        // without a question the answer stays unused.
        env->messages().answers.assign({QMessageBox::No});
        b->EditKst->onKeyDown(13);
        EXPECT_EQ(meldungen(), f.frage ? QStringList{QStringLiteral("Möchten Sie die Buchung speichern?")}
                                       : QStringList());
    }
}

TEST_F(KstTest, TheListAndTheSplitDialogReachTheStoredBookingAndItsCostRows)
{
    erfassung();
    // Replaces the -100 of the set-up, so the cost rows at the end come out positive.
    tippen(b->EditBetrag, QStringLiteral("100"));
    TFrame_Kosten_Auswahl* k = Frame_Kosten_Auswahl;

    // One cost centre from the list.
    b->SearchEditButton2->click();
    ASSERT_EQ(SignalPanel, k->Rect_Kst_Auswaehlen);
    // Exactly the two cost centres of the set-up: row 0 is 10, row 1 is 20, which the selections
    // below rely on.
    ASSERT_EQ(k->StringGridKostenstelle->rowCount(), 2);
    EXPECT_FALSE(k->CB_KSt_verteilen->isHidden());
    k->StringGridKostenstelle->selectRow(1);
    k->CB_Kst_Uebernehmen->click();
    EXPECT_EQ(b->EditKst->text(), QStringLiteral("20"));
    EXPECT_EQ(b->Text_Kst->text(), QStringLiteral("Senioren"));
    EXPECT_EQ(SignalPanel, nullptr);

    // A split: the list hands its row to the dialog, row 2 is chosen through
    // the dialog's own search button, and "Rest" completes it.
    b->SearchEditButton2->click();
    k->StringGridKostenstelle->selectRow(0);
    k->CB_KSt_verteilen->click();
    ASSERT_EQ(SignalPanel, k->Rect_Kst_Verteilen);
    EXPECT_EQ(k->EditKst_[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(k->EditBetrag->text(), b->EditBetrag->text());
    tippen(k->EditProz_[0], QStringLiteral("60"));
    // Index 1 is the second row of the dialog. The list now has to return to the split dialog,
    // whereas the first time it closed and filled the booking field directly.
    k->SearchEditButtonKst_[1]->click();
    ASSERT_EQ(SignalPanel, k->Rect_Kst_Auswaehlen);
    k->StringGridKostenstelle->selectRow(1);
    k->CB_Kst_Uebernehmen->click();
    ASSERT_EQ(SignalPanel, k->Rect_Kst_Verteilen);
    EXPECT_EQ(k->EditKst_[1]->text(), QStringLiteral("20"));
    EXPECT_EQ(k->TextBezKst_[1]->text(), QStringLiteral("Senioren"));
    // Fills the second row with what is missing to 100: 100 - 60 = 40.
    k->EB_R[1]->click();
    k->CB_VerteilungSpeichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(SignalPanel, nullptr);
    EXPECT_TRUE(b->EditKst->text().isEmpty());
    EXPECT_EQ(b->Text_Kst->text(), QStringLiteral("Verteilung: 60% KSt 10, 40% KSt 20"));

    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    // Each comparison yields 1 when the id matches, so the expected string checks both cost
    // centres along with their percentages.
    EXPECT_EQ(wert(QStringLiteral("select (kst1_id = ?) || ' ' || kst1proz || ' ' || (kst2_id = ?) || ' ' || kst2proz "
                                  "from buchungen where zaehler_verein_per > 1"),
                   {Form_DataCon->GetKstID(10), Form_DataCon->GetKstID(20)})
                  .toString(),
              QStringLiteral("1 60.0 1 40.0"));

    // Opening the cost area derives the booking's rows.
    Frame_Kosten_Manuell->FibuKStBuchungenAUfbereiten();
    // The booking of 100 splits into 60 and 40. The inner select sorts by percentage so that the
    // values are joined with the larger one first.
    EXPECT_EQ(wert(QStringLiteral("select group_concat(wert_ist_brutto, ' ') from (select wert_ist_brutto from "
                                  "kstbuchungen where buch_man_budget = 1 order by prozent_aus_buchh desc)"))
                  .toString(),
              QStringLiteral("60.0 40.0"));
}

} // namespace
