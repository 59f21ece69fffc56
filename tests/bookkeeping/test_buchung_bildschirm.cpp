// The booking screen's states: set-up per chart mode, idle, manual entry,
// change, copy and split, the end of an entry, read-only users, the layout
// rule and the buttons that open other screens.

#include "BuchungsFixture.h"

#include "AlsNutzer.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QTest>

namespace {

// Compared as a whole string in the open-split test, once for the end button and once for the tab
// change, so both ways out have to show exactly this wording, blanks included.
const QString kSplittFrage = QStringLiteral("Achtung: die Splittbuchung wurde nicht zuende gebucht. Es ist noch ein "
                                            "Restbetrag offen. Möchten Sie die Erfassung dennoch beenden?");

// The helpers here measure and set sizes of real widgets. The tests share the screen's global
// state, such as NurLesen, KstVerteilung or KompaktesLayout, with the program code they call, so
// the order of calls inside a test matters.
class BildschirmTest : public BuchungTest {
protected:
    // Measured on the parent, because Rec_Buch_Erfass is itself hidden during an entry while the
    // group around it stays. The tests expect 207 in idle and 265 in entry.
    int linkeGruppe() const { return b->Rec_Buch_Erfass->parentWidget()->width(); }

    // The window made so high that the booking screen gets the height.
    void hoehe(int h)
    {
        // What the window needs above and below the booking screen, taken before the resize. With
        // a window of 800 and a screen of 700 the rest is 100, so hoehe(590) asks for a window of
        // 690.
        const int rand = Form_Master->height() - b->height();
        Form_Master->resize(1280, h + rand);
        // The layout follows a resize as events are handled, so the wait runs the event loop until
        // the screen has exactly the height. A failed ASSERT leaves just this helper, and the
        // calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->height() == h; }));
    }
};

TEST_F(BildschirmTest, TheAreaBlockFollowsTheChartMode)
{
    // Each row pairs the input (vereinsart and finanzkonto) with the expected mode and its look.
    // With vereinsart 20 the mode is 2: the block is there, but without V and Z. The column
    // vierSpalten is read just for rows that show the block.
    const struct {
        int vereinsart;
        int finanzkonto;
        int modus;
        bool block;
        bool vierSpalten;
        bool code;
        int hoehe;
    } faelle[] = {
        {10, 100, 4, true, true, false, 255},
        {20, 100, 2, true, false, false, 255},
        {30, 921, 0, false, false, false, 140},
        {40, 16000, 5, false, false, true, 140},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.vereinsart);
        neuStarten();
        // The window gets a fixed height because the top panel loses 24 in a low frame, and the
        // 255 expected here would then read 231.
        Form_Master->resize(1280, 800);
        Plan p;
        p.vereinsart = f.vereinsart;
        p.finanzkonto = f.finanzkonto;
        buchungsbildschirm(p);
        // An ASSERT, since the expectations below describe the look of this one mode and would
        // mislead in another.
        ASSERT_EQ(AnzahlVerBereiche, f.modus);
        // isHidden asks for the state of the widget itself. isVisible would also turn false
        // because of a parent that is not shown.
        EXPECT_EQ(!b->Rec_Bereich_Base->isHidden(), f.block);
        EXPECT_EQ(!b->TextVerteilung->isHidden(), f.block);
        EXPECT_EQ(!b->EditIdeellAnteil->isHidden(), f.block);
        EXPECT_EQ(!b->EditWirtschaftlichAnteil->isHidden(), f.block);
        // Where the whole block is hidden, the state of its single columns is left open.
        if (f.block) {
            EXPECT_EQ(!b->RectVermoegen->isHidden(), f.vierSpalten);
            EXPECT_EQ(!b->EditZweckAnteil->isHidden(), f.vierSpalten);
        }
        EXPECT_EQ(!b->Edit_Bereich->isHidden(), f.code);
        EXPECT_EQ(b->RectTop->height(), f.hoehe);
        // The position is taken relative to the first column, so the check holds wherever the row
        // of columns starts.
        if (f.modus == 2) {
            // W takes the place of V.
            EXPECT_EQ(b->RectWirtschaftlich->x(), b->RectIdeell->x() + 180);
        }
        // The height of a column depends on VAT and not on the mode: 105 with VAT on, also where
        // the block is hidden, and 85 with VAT off in the next test.
        EXPECT_EQ(b->RectIdeell->height(), 105);
        EXPECT_EQ(b->TextBuchungsjahr->text(), QStringLiteral("Periode: 01.01.2024 - 31.12.2024"));
        // The blank after the number ends it, so that account 100 does not pass for 1000. The
        // account's name behind it is left open.
        EXPECT_TRUE(b->TextFinKto->text().startsWith(QStringLiteral("Finanzkonto: %1 ").arg(f.finanzkonto)));
    }
}

TEST_F(BildschirmTest, WithVatOffTheVatFieldsAreHiddenAndStayHidden)
{
    Plan p;
    p.ust = false;
    buchungsbildschirm(p);
    // The element type is written out because the fields have different classes, and a plain brace
    // list of their pointers could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{b->Edit_UStSchluessel, b->Edit_UStSatz, b->EditUStBetrag,
                                                      b->CheckB_USt_I, b->CheckB_USt_W, b->RectUStDirekt})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(b->RectIdeell->height(), 85);
    EXPECT_FALSE(b->EditKst->isHidden());
    // The cost centre moves to the start of its row.
    EXPECT_EQ(b->EditKst->mapTo(b->Layout_Buch2, QPoint()).x(), 0);
    // Asking for the direct block and starting an entry both show VAT fields when VAT is on. With
    // it off, neither may bring them back.
    b->UStBlockUmschalten(true);
    EXPECT_TRUE(b->RectUStDirekt->isHidden());
    b->SB_Buch_ManClick(nullptr);
    EXPECT_TRUE(b->Edit_UStSchluessel->isHidden());
}

TEST_F(BildschirmTest, IdleAndManualEntryShowTheirControls)
{
    // The same controls are read three times, in idle, in entry and in idle again, so a control
    // that is not put back shows up in the last part.
    buchungsbildschirm();
    EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
    EXPECT_TRUE(b->Rec_Buch_beenden->isHidden());
    EXPECT_FALSE(b->Rect_right_Base->isHidden());
    EXPECT_FALSE(b->Layout_Suche->isHidden());
    EXPECT_TRUE(b->Rec_Bankinfos->isHidden());
    EXPECT_TRUE(b->Layout_Buchhaltung->isHidden());
    EXPECT_EQ(marginsOf(b->RectGridBase).top(), 0);
    EXPECT_EQ(alignOf(b->RectGridBase), TAlignLayout::Client);
    EXPECT_EQ(linkeGruppe(), 207);
    EXPECT_TRUE(b->StringGrid_Buchungen2->isEnabled());
    // In idle the amount is read-only but enabled, while the VAT tick is disabled, because a check
    // box has no read-only state.
    EXPECT_TRUE(b->EditBetrag->isReadOnly());
    EXPECT_TRUE(b->EditBetrag->isEnabled());
    EXPECT_FALSE(b->CheckB_USt_I->isEnabled());
    EXPECT_EQ(BuchungsErfassungsArt, 1);
    EXPECT_EQ(b->TextBeenden->text(), QStringLiteral("Erfassung beenden"));
    EXPECT_TRUE(EnterAlsTab);
    EXPECT_EQ(SeitenmenueAktiv, 0);

    b->SB_Buch_ManClick(nullptr);
    EXPECT_EQ(b->Bearbeitungsmodus, 1);
    EXPECT_TRUE(b->Rec_Buch_Erfass->isHidden());
    EXPECT_FALSE(b->Rec_Buch_beenden->isHidden());
    EXPECT_TRUE(b->Rect_right_Base->isHidden());
    EXPECT_TRUE(b->Layout_Suche->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{b->SB_Bankpos_manuell, b->SB_Bank_Umsatz, b->SB_Bank_loeschen,
                                                      b->Line_Bank, b->Layout_Bemerkung})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(b->SB_Betrag_Splitten->isHidden());
    EXPECT_TRUE(b->SB_Betrag_Splitten->isEnabled());
    EXPECT_EQ(linkeGruppe(), 265);
    EXPECT_EQ(b->TextBeenden->text(), QStringLiteral("Erfassung abbrechen"));
    EXPECT_FALSE(b->EditBetrag->isReadOnly());
    EXPECT_TRUE(b->CheckB_USt_I->isEnabled());
    // With the list disabled and its selection gone (-1), no click can select another booking
    // while one is being entered.
    EXPECT_FALSE(b->StringGrid_Buchungen2->isEnabled());
    EXPECT_EQ(b->StringGrid_Buchungen2->selectedRow(), -1);

    b->SB_Erfass_BeendenClick(nullptr);
    EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
    EXPECT_EQ(linkeGruppe(), 207);
    EXPECT_TRUE(b->EditBetrag->isReadOnly());
    EXPECT_TRUE(b->StringGrid_Buchungen2->isEnabled());
}

TEST_F(BildschirmTest, TheSaveButtonRunsTheValidationOnceBound)
{
    buchungsbildschirm();
    // No entry has been started yet, so the click has to pass without any check and without a
    // message.
    b->SB_Buch_Speichern->click();
    EXPECT_TRUE(meldungen().isEmpty());
    // Started twice on purpose: if each start bound the save button once more, the validation
    // would run twice and the list below would hold two messages instead of one.
    b->SB_Buch_ManClick(nullptr);
    b->SB_Buch_ManClick(nullptr);
    // The start of the entry has proposed a number, so the field is emptied to make the validation
    // fail on it.
    b->EditBeleg->clear();
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein.")});
}

TEST_F(BildschirmTest, SavingCompletesTheFieldThatHoldsTheFocus)
{
    buchungsbildschirm();
    // Qt gives a widget the focus just in the active window. Without this wait, hasFocus would
    // stay false and the exit of a field would not run.
    QApplication::setActiveWindow(Form_Master);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    b->EditBetrag->setFocus();
    ASSERT_TRUE(b->EditBetrag->hasFocus());
    // Messages raised while typing the account are dropped, so that entry 0 below comes from the
    // save.
    meldungenLeeren();
    // Set without leaving the field, so the raw text with its trailing minus is still there when
    // the save is clicked.
    b->EditBetrag->setText(QStringLiteral("119-"));
    // The save button takes no focus: the amount's exit runs before the checks.
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("-119,00"));
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("58"));
    // The shares of 600 are still to be given.
    EXPECT_EQ(meldungen().value(0), QStringLiteral("Die Summe der Bereichsverteilung ergibt nicht 100%. Bitte "
                                                   "korrigieren Sie die Anteile in den vier Vereinsbereichen."));
    // The refused save puts the focus into the first share, where the correction begins.
    EXPECT_TRUE(b->EditIdeellAnteil->hasFocus());
}

TEST_F(BildschirmTest, EnterAndTabLeadThroughTheRowsAndTheSharesAsTheScreenShowsThem)
{
    buchungsbildschirm();
    QApplication::setActiveWindow(Form_Master);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    // Each pair holds the field the key is pressed in and the field that must get the focus. The
    // first two are the jumps from one group of fields to the next, the other three run along the
    // shares in the order I, V, W, Z.
    const std::pair<QWidget*, QWidget*> schritte[] = {
        {b->EditBemerkung, b->Edit_UStSchluessel},
        {b->EditKst, b->EditIdeellAnteil},
        {b->EditIdeellAnteil, b->EditVermoegenAnteil},
        {b->EditVermoegenAnteil, b->EditWirtschaftlichAnteil},
        {b->EditWirtschaftlichAnteil, b->EditZweckAnteil},
    };
    for (const auto& [von, nach] : schritte) {
        SCOPED_TRACE(von->objectName().toStdString());
        for (const Qt::Key taste : {Qt::Key_Return, Qt::Key_Tab}) {
            // The focus is set anew for each key, because the first key has already moved it on.
            von->setFocus();
            QTest::keyClick(von, taste);
            EXPECT_EQ(QApplication::focusWidget(), nach);
        }
    }
    // Walking through the shares raises no complaint although they do not add up to 100. Their sum
    // is checked when the booking is saved.
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // Enter in the last share asks to save; after No the share keeps the focus.
    env->messages().answers.push_back(QMessageBox::No);
    b->EditZweckAnteil->setFocus();
    QTest::keyClick(b->EditZweckAnteil, Qt::Key_Return);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie die Buchung speichern?")});
    EXPECT_EQ(QApplication::focusWidget(), b->EditZweckAnteil);
}

TEST_F(BildschirmTest, TypingReplacesWhatAFieldReachedByTheKeyboardOrASaveProposes)
{
    buchungsbildschirm();
    QApplication::setActiveWindow(Form_Master);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    b->SB_Buch_ManClick(nullptr);
    ASSERT_EQ(QApplication::focusWidget(), b->EditDatum);
    // Types into whatever has the focus and does not clear it first. The result is right just when
    // the field's old text was selected on arrival, so that the first key replaces it.
    const auto eingeben = [](const char* text) {
        QWidget* feld = QApplication::focusWidget();
        QTest::keyClicks(feld, QString::fromLatin1(text));
        QTest::keyClick(feld, Qt::Key_Return);
    };
    eingeben("1503");
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("15.03.2024"));
    ASSERT_EQ(QApplication::focusWidget(), b->EditBetrag);
    // The single point is read as the decimal sign, giving 12,50 and not 125.
    eingeben("12.5");
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("+12,50"));
    ASSERT_EQ(QApplication::focusWidget(), b->EditGegenkonto);
    eingeben("205");
    meldungenLeeren();
    b->SB_Buch_Speichern->click();
    ASSERT_EQ(meldungen(), QStringList());
    // Counter 1 is left out of the query, so that the value read is that of the booking just
    // saved.
    ASSERT_EQ(wert(QStringLiteral("select betrag_eingabe from buchungen where zaehler_verein_per > 1")).toDouble(),
              12.5);

    // After the save the next booking starts at the proposed date, its
    // text selected.
    ASSERT_EQ(QApplication::focusWidget(), b->EditDatum);
    EXPECT_EQ(b->EditDatum->selectedText(), QStringLiteral("1503"));
    // Without the selection, the text would now be a mix of the old 1503 and the new 1501.
    eingeben("1501");
    EXPECT_EQ(b->EditDatum->text(), QStringLiteral("15.01.2024"));

    // A date that cannot be read is refused as the field is left.
    b->EditDatum->setFocus();
    // The 31st of February does not exist, so leaving the field empties it and gives exactly one
    // message.
    eingeben("3102");
    EXPECT_TRUE(b->EditDatum->text().isEmpty());
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Achtung, das Programm erleichtert für Sie die Datumseingabe.")));
}

TEST_F(BildschirmTest, OnTheAssetAccountTheRemarkLooksReadOnlyAndABlankTogglesNoBox)
{
    buchungsbildschirm();
    QApplication::setActiveWindow(Form_Master);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditBetrag, QStringLiteral("-1190"));
    // The account is typed with real keys and left with Enter, because the way the focus takes
    // past the locked remark is part of the test.
    b->EditGegenkonto->setFocus();
    QTest::keyClicks(b->EditGegenkonto, QStringLiteral("990"));
    QTest::keyClick(b->EditGegenkonto, Qt::Key_Return);
    ASSERT_FALSE(b->EditBemerkung->isEnabled());
    // A disabled remark has to have the same background as a read-only field, not the one the
    // style gives to disabled widgets.
    EXPECT_EQ(b->EditBemerkung->palette().color(QPalette::Base), readOnlyFieldBase());
    EXPECT_EQ(QApplication::focusWidget(), b->Edit_UStSchluessel);

    // Where Enter would lead past the last field into the VAT ticks (shares
    // and cost centre closed), it passes them: a blank typed next toggles none.
    for (TEdit* e : {b->EditKst, b->EditIdeellAnteil, b->EditVermoegenAnteil, b->EditWirtschaftlichAnteil,
                     b->EditZweckAnteil})
        e->setEnabled(false);
    const QList<TCheckBox*> haken = {b->CheckB_USt_I, b->CheckB_USt_V, b->CheckB_USt_W, b->CheckB_USt_Z};
    QList<bool> vorher;
    for (TCheckBox* h : haken) {
        // Focus passes by a disabled or invisible box in any case. If the ticks were not usable
        // here, the rest of the test would prove nothing.
        ASSERT_TRUE(h->isEnabled() && h->isVisible());
        vorher << h->isChecked();
    }
    b->EditUStBetrag->setFocus();
    QTest::keyClick(b->EditUStBetrag, Qt::Key_Return);
    QWidget* fokus = QApplication::focusWidget();
    ASSERT_NE(fokus, nullptr);
    // The cast gives null for everything that is not a check box, so this covers any box on the
    // screen and not just the four in the list.
    EXPECT_EQ(qobject_cast<QCheckBox*>(fokus), nullptr) << fokus->objectName().toStdString();
    // The text holds a blank, the key that toggles a focused check box. Letters alone would not
    // show the difference.
    QTest::keyClicks(fokus, QStringLiteral("Laptop Dell"));
    for (qsizetype i = 0; i < haken.size(); ++i)
        EXPECT_EQ(haken[i]->isChecked(), vorher[i]) << haken[i]->objectName().toStdString();
}

TEST_F(BildschirmTest, EndingAnEntryWithAnOpenSplitAsksFirst)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditGegenkonto, QStringLiteral("600"));
    tippen(b->EditBetrag, QStringLiteral("-100"));
    // The argument is the answer to the question before the split: 6 stands for Yes, 7 for No, as
    // in the starts of copy and change.
    b->SplittStartAusfuehren(6);
    EXPECT_FALSE(b->Rect_Splitt->isHidden());
    EXPECT_EQ(b->TextSplittbetrag->text(), QStringLiteral("-100,00"));
    EXPECT_EQ(b->SplittRestbetrag, Money::fromUnits(-100));
    // The reference is the club's ID times 1000000, so an ID of 3 gives 3000000. The end of the
    // split sets it back to 0.
    EXPECT_EQ(b->SplittReferenz, AktVereinsstammID * 1000000);
    // The parts of a split share one date and one document number, so both fields are locked while
    // a rest is open.
    EXPECT_FALSE(b->EditDatum->isEnabled());
    EXPECT_FALSE(b->EditBeleg->isEnabled());
    EXPECT_FALSE(b->SB_Betrag_Splitten->isEnabled());
    EXPECT_TRUE(b->EditBetrag->text().isEmpty());
    // The rest shown follows the amount typed, signs included: -100 less -30 leaves -70.
    tippen(b->EditBetrag, QStringLiteral("-30"));
    EXPECT_EQ(b->TextSplittbetrag->text(), QStringLiteral("-70,00"));
    meldungenLeeren();

    // The answer has to be queued before the click, because the question is asked and answered
    // inside the call.
    env->messages().answers.push_back(QMessageBox::No);
    b->SB_Erfass_BeendenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{kSplittFrage});
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(b->Rec_Buch_Erfass->isHidden());
    EXPECT_FALSE(b->SplittRestbetrag.isZero());

    // Leaving the bookkeeping area asks the same, and "Nein" stays in the
    // split on the booking page.
    meldungenLeeren();
    env->messages().answers.push_back(QMessageBox::No);
    // The tab is changed through the tab control, not by a direct call. After a No the control
    // must stand on TI_1 again, and not just the page be visible.
    alsNutzer::tabKlicken(Frame_Buch_Menu->TabControl, Frame_Buch_Menu->TI_2);
    EXPECT_EQ(meldungen(), QStringList{kSplittFrage});
    EXPECT_FALSE(b->isHidden());
    EXPECT_EQ(Frame_Buch_Menu->TabControl->activeTab(), Frame_Buch_Menu->TI_1);

    meldungenLeeren();
    env->messages().answers.push_back(QMessageBox::Yes);
    // With Yes, the rest, the reference and the split panel all have to be reset, or the next
    // entry would start inside the abandoned split.
    b->SB_Erfass_BeendenClick(nullptr);
    EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
    EXPECT_TRUE(b->SplittRestbetrag.isZero());
    EXPECT_EQ(b->SplittReferenz, 0);
    EXPECT_TRUE(b->Rect_Splitt->isHidden());
}

TEST_F(BildschirmTest, EnterInTheRemarkAsksToSaveOnlyWhenNoFieldFollows)
{
    Plan ohneBereiche;
    ohneBereiche.vereinsart = 30;
    ohneBereiche.finanzkonto = 921;
    buchungsbildschirm(ohneBereiche);
    finanzkontoOeffnen(922);
    // Account 922 was opened so that it can be the contra account. The current account is set to
    // 921 afterwards, whatever the opening left there.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(921);
    b->SB_Buch_ManClick(nullptr);
    // A financial contra account disables the cost centre.
    tippen(b->EditGegenkonto, QStringLiteral("922"));
    ASSERT_FALSE(b->EditKst->isEnabled());
    env->messages().answers.push_back(QMessageBox::No);
    // The handler is called directly with 13, the code of Enter, so the test needs no active
    // window.
    b->EditBemerkung->onKeyDown(13);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie die Buchung speichern?")});

    // With the cost centre open, Enter just moves on.
    meldungenLeeren();
    tippen(b->EditGegenkonto, QStringLiteral("8000"));
    ASSERT_TRUE(b->EditKst->isEnabled());
    b->EditBemerkung->onKeyDown(13);
    EXPECT_TRUE(meldungen().isEmpty());

    // And so with an editable area block.
    neuStarten();
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    // The cost centre is closed by hand, which leaves the shares as the reason why Enter may not
    // ask to save.
    b->EditKst->setEnabled(false);
    b->EditBemerkung->onKeyDown(13);
    EXPECT_TRUE(meldungen().isEmpty());
}

TEST_F(BildschirmTest, ReadOnlyUsersCanLookButNotBook)
{
    buchungsbildschirm();
    const QList<QWidget*> knoepfe = {b->SB_Buch_Speichern, b->SB_Bankpos_manuell, b->SB_Erfass_Beenden,
                                     b->SB_Betrag_Splitten, b->SB_Bank_Umsatz,    b->SB_Bank_loeschen,
                                     b->SB_Buch_Man,        b->SB_Buch_Bank,      b->SB_Konten_Anpassen,
                                     b->SB_Buch_aender,     b->SB_Verteilung,     b->SB_Buch_kopieren,
                                     b->SB_Sortieren,       b->SB_Buch_loeschen};
    // Right 1 locks and right 2 frees again. Running them in this order shows that the second call
    // gives back what the first took away.
    for (const int recht : {1, 2}) {
        NurLesen = recht;
        Form_DataCon->CallSubroutine(10700);
        for (QWidget* k : knoepfe)
            EXPECT_EQ(k->isEnabled(), recht == 2) << k->objectName().toStdString();
        EXPECT_EQ(b->Layout_Bemerkung->isHidden(), recht == 1);
    }
}

TEST_F(BildschirmTest, TheTopPanelIsLoweredOnceForALowFrame)
{
    buchungsbildschirm();
    hoehe(700);
    ASSERT_FALSE(KompaktesLayout);
    // The full height is kept as the reference for both directions.
    const int hoch = b->RectTop->height();
    EXPECT_EQ(hoch, 255);
    EXPECT_EQ(marginsOf(b->Layout_Buch2).right(), 12);
    // Two low heights in a row: the panel must read 231 both times. If each resize took off
    // another 24, the second would read 207.
    for (const int h : {590, 560}) {
        hoehe(h);
        EXPECT_EQ(b->RectTop->height(), hoch - 24);
        EXPECT_TRUE(KompaktesLayout);
        EXPECT_EQ(marginsOf(b->Layout_Buch2).right(), 0);
        EXPECT_EQ(marginsOf(b->Layout_Buch3).right(), 0);
    }
    // A new set-up keeps the lowered panel.
    b->Bildschirmbereiten();
    EXPECT_EQ(b->RectTop->height(), hoch - 24);
    // The same on the way up: the second height must not add another 24 and end at 279.
    for (const int h : {650, 800}) {
        hoehe(h);
        EXPECT_EQ(b->RectTop->height(), hoch);
        EXPECT_FALSE(KompaktesLayout);
        EXPECT_EQ(marginsOf(b->Layout_Buch3).right(), 12);
    }
}

TEST_F(BildschirmTest, TheBankStripFollowsTheFrameHeight)
{
    buchungsbildschirm();
    b->Rec_Bankinfos->show();
    // In idle the list fills the space that is left over. Aligned to the bottom it keeps a height
    // of its own, which is the value tested here.
    setAlign(b->RectGridBase, TAlignLayout::Bottom);
    for (const auto& [h, streifen] : {std::pair{580, 85}, std::pair{650, 110}, std::pair{720, 140},
                                      std::pair{800, 175}}) {
        hoehe(h);
        EXPECT_EQ(b->RectGridBase->height(), streifen) << h;
    }
}

TEST_F(BildschirmTest, ACopyKeepsOrRenewsItsDocumentNumber)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000007, QStringLiteral("2024-03-15"), -20, 990);
    // With 7 the copy keeps 1000007. With 6 it gets a new number, 1000008, one above the highest
    // in use.
    for (const auto& [antwort, beleg] : {std::pair{7, "1000007"}, std::pair{6, "1000008"}}) {
        SCOPED_TRACE(antwort);
        // Ends the entry left open by the round before, so that both rounds start from idle.
        b->SB_Erfass_BeendenClick(nullptr);
        // The fields are filled before the copy starts. Account 990 is the one that later empties
        // and locks the remark.
        b->EditBeleg->setText(QStringLiteral("1000007"));
        b->EditGegenkonto->setText(QStringLiteral("990"));
        b->EditBemerkung->setText(QStringLiteral("Drucker"));
        buchungAuswaehlen(id);
        b->KopieStartenAusfuehren(antwort);
        EXPECT_EQ(b->Bearbeitungsmodus, 1);
        EXPECT_EQ(b->EditBeleg->text(), QString::fromLatin1(beleg));
        EXPECT_EQ(b->TextBeenden->text(), QStringLiteral("Erfassung abbrechen"));
        // A copy is mode 1 like a manual entry, but it offers no splitting.
        EXPECT_TRUE(b->SB_Betrag_Splitten->isHidden());
        EXPECT_FALSE(b->StringGrid_Buchungen2->isEnabled());
        // The asset-addition account takes the remark away.
        EXPECT_TRUE(b->EditBemerkung->text().isEmpty());
        EXPECT_FALSE(b->EditBemerkung->isEnabled());
        EXPECT_FALSE(b->EditBetrag->isReadOnly());
    }
}

TEST_F(BildschirmTest, AChangeOfAFixedSplitLeavesTheTicksUsable)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000007, QStringLiteral("2024-03-15"), 119, 550);
    // The cost centre has to exist in kstplan, since the booking stores its ID while the screen
    // works with its number, 20.
    env->db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) "
                                  "values (?, ?, 20, 'Jugend')"),
                   {AktVereinsstammID, Form_DataCon->GetKstID(20)});
    env->db().exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 100 where id = ?"),
                   {Form_DataCon->GetKstID(20), id});
    b->EditGegenkonto->setText(QStringLiteral("550"));
    buchungAuswaehlen(id);
    b->AenderungStartenAusfuehren(6);
    EXPECT_EQ(b->Bearbeitungsmodus, 2);
    EXPECT_EQ(b->TextBeenden->text(), QStringLiteral("Änderung abbrechen"));
    // The block as a whole must stay enabled: in Qt a disabled parent disables its children, and
    // the ticks would be locked along with the shares.
    EXPECT_TRUE(b->Rec_Bereich_Base->isEnabled());
    EXPECT_FALSE(b->EditWirtschaftlichAnteil->isEnabled());
    EXPECT_TRUE(b->CheckB_USt_W->isEnabled());
    EXPECT_TRUE(b->SB_Betrag_Splitten->isHidden());
    EXPECT_EQ(KstVerteilung.KstNr1, 20);
    EXPECT_EQ(KstVerteilung.KstProz1, Money::fromUnits(100));

    // No to the change question changes nothing.
    b->SB_Erfass_BeendenClick(nullptr);
    b->AenderungStartenAusfuehren(7);
    EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
    EXPECT_TRUE(b->EditBetrag->isReadOnly());
}

TEST_F(BildschirmTest, TheDocumentFrameIsMadeOnceAndTemporaryDocumentsGoWithAnAbandonedEntry)
{
    EXPECT_EQ(Frame_Doku_Master, nullptr);
    buchungsbildschirm();
    ASSERT_NE(Frame_Doku_Master, nullptr);
    TFrame_Doku_Master* doku = Frame_Doku_Master;
    // As its parent, the booking screen owns the frame and deletes it along with itself.
    EXPECT_EQ(doku->parentWidget(), b);
    EXPECT_TRUE(doku->isHidden());
    // Another run of the set-up has to find the existing frame. The pointer kept above shows
    // whether it was made anew.
    Form_DataCon->CallSubroutine(1101);
    EXPECT_EQ(Frame_Doku_Master, doku);

    b->SB_Buch_ManClick(nullptr);
    // The document is tied to the entry by modul_id, built from the club's ID and a date, and
    // marked 'T' as temporary. Abandoning the entry turns the mark into 'D'; the row itself stays.
    env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                  "dateiname_server, modul_id) values (1, 'T', ?, 1, 'Quittung.pdf', "
                                  "'QUITTUNG.PDF', ?)"),
                   {AktVereinsstammID, QString::number(AktVereinsstammID) + QStringLiteral("-2024-03-15")});
    meldungenLeeren();
    b->SB_Erfass_BeendenClick(nullptr);
    EXPECT_EQ(wert(QStringLiteral("select actionflag from dokumente where id = 1")).toString(), QStringLiteral("D"));
    // Without a store the file is noted as not found under its server name.
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Folgende Dateien wurden nicht gefunden:\nQUITTUNG.PDF\n\n")});
}

TEST_F(BildschirmTest, TheButtonsOpenTheirScreens)
{
    buchungsbildschirm();
    b->SB_Finkto_WechselClick(nullptr);
    EXPECT_EQ(EroeffnungAufrufer, QStringLiteral("Master"));
    // The panel is compared by its pointer, so another panel with the same look would fail.
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect_FinktoAUswahl);
    b->SB_Konten_AnpassenClick(nullptr);
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect_KontoAnpassen);
    b->SB_HilfeClick(nullptr);
    EXPECT_EQ(overlayPanel(), Frame_Sys_Hilfe->Rect_Hilfe);
    EXPECT_EQ(Frame_Sys_Hilfe->TabControl_Hilfe->activeTab(), Frame_Sys_Hilfe->TI_Buchhaltung);
    b->SB_Help_UST1Click(nullptr);
    EXPECT_EQ(Frame_Sys_Hilfe->TabControl_Hilfe->activeTab(), Frame_Sys_Hilfe->TI_USt);
    EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);

    // The pickers of locked fields do nothing.
    RechteckSignalSenden(nullptr, 0);
    b->BT_Such_GegenKtoClick(nullptr);
    b->SearchEditButtonUStClick(nullptr);
    EXPECT_EQ(overlayPanel(), nullptr);
    b->SB_Buch_ManClick(nullptr);
    // The same call that did nothing a moment ago now opens its panel, as the entry has unlocked
    // the fields.
    b->SearchEditButtonUStClick(nullptr);
    EXPECT_EQ(AuswahlAufrufer, QStringLiteral("UST aus Buchhaltung"));
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect_USt_Ausw);
    b->BT_Such_GegenKtoClick(nullptr);
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect_GegenKontoAuswahl);

    meldungenLeeren();
    b->SB_Help_UST2Click(nullptr);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Hinweis zur Erfassung der Vorsteuer und der sonstigen "
                                                         "Angaben auf Ihrer Umsatzsteuervoranmeldung")));
    EXPECT_TRUE(meldungen()[0].endsWith(QStringLiteral("wird die Vorsteuer in Ihrer Umsatzsteuervoranmeldung um 100 € "
                                                       "gekürzt.")));
}

} // namespace
