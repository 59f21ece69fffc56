/*
 * Sends real key presses and double clicks to the running shell and checks which widget has the
 * focus, or which button was pressed, afterwards. The first fixture works on the fields of the
 * booking form, the second on panels laid over the main window. Both first open a period and wait
 * until the main window is active, because Qt gives focus to widgets of the active window. The
 * tests drive the program through its global frames and flags such as EnterAlsTab, so a test sets
 * the flags it depends on before it sends a key.
 */
#include "ShellFixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/Keyboard.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// Fixture for Enter in the booking form. It starts with Enter acting as Tab and the form open for
// manual entry, so a test that wants other behaviour switches the flags itself.
class TastenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
        Form_DataCon->CallSubroutine(1101);
        // Has to come before the wait below. In an inactive window setFocus is only remembered,
        // hasFocus stays false and the helper would fail for reasons that have nothing to do with
        // the keys.
        QApplication::setActiveWindow(Form_Master);
        // A fatal failure in SetUp makes gtest skip the test body, so b is not used while it is
        // still null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
        EnterAlsTab = true;
        b = Frame_Buch_Master;
        // Manual entry: the fields can be edited. A key that stays as it is
        // leaves rate and cost centre as the cases set them.
        b->SB_Buch_ManClick(nullptr);
        b->Edit_UStSchluessel->setText(QStringLiteral("53"));
    }

    // Enter in a field; the field that has the focus afterwards.
    QWidget* enterIn(QWidget* feld)
    {
        // The focus is set and checked before the key is sent, otherwise a field that is hidden or
        // disabled could pass for one that Enter does not leave. The result may be null when
        // nothing has the focus.
        feld->setFocus();
        EXPECT_TRUE(feld->hasFocus());
        QTest::keyClick(feld, Qt::Key_Return);
        return QApplication::focusWidget();
    }

    TFrame_Buch_Master* b = nullptr;
};

TEST_F(TastenTest, EnterInTheVatKeyMovesToTheRateOrElseToTheCostCentre)
{
    // The table is built inside the test because its targets are read through b, which is null
    // until SetUp has run. One property at a time blocks the rate field, and each of them alone
    // has to send Enter on to the cost centre.
    const struct {
        const char* fall;
        bool aus;
        bool versteckt;
        bool nurLesen;
        bool kstBereit;
        QWidget* ziel;
    } faelle[] = {
        {"Satz bereit", false, false, false, true, b->Edit_UStSatz},
        {"Satz gesperrt", true, false, false, true, b->EditKst},
        {"Satz versteckt", false, true, false, true, b->EditKst},
        {"Satz nur lesbar", false, false, true, true, b->EditKst},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // All three properties are written in every round, so the rate field locked in the second
        // case is enabled again for the third and no case inherits the state of the one before.
        b->Edit_UStSatz->setEnabled(!f.aus);
        b->Edit_UStSatz->setVisible(!f.versteckt);
        b->Edit_UStSatz->setReadOnly(f.nurLesen);
        EXPECT_EQ(enterIn(b->Edit_UStSchluessel), f.ziel);
    }
}

TEST_F(TastenTest, EnterMovesToTheNextFieldOnlyWhileItActsAsTab)
{
    // EnterAlsTab is still true from SetUp. The test asks only that the focus leaves the field and
    // not where it goes, so the tab order may change without breaking it.
    QWidget* ziel = enterIn(b->EditGegenkonto);
    EXPECT_NE(ziel, b->EditGegenkonto);

    EnterAlsTab = false;
    EXPECT_EQ(enterIn(b->EditGegenkonto), b->EditGegenkonto);

    EnterAlsTab = true;
    // With both flags set the suppression wins, and it holds for a single key: the first Enter
    // stays in the field and clears the flag, the second one moves on again.
    EnterUnterdruecken = true;
    EXPECT_EQ(enterIn(b->EditGegenkonto), b->EditGegenkonto);
    EXPECT_FALSE(EnterUnterdruecken); // reset by every key
    EXPECT_NE(enterIn(b->EditGegenkonto), b->EditGegenkonto);
}

// The keyboard habits of the panels shown over the window.
class PanelTastenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
        // The panels under test are opened for club 4711, so its row has to exist before the first
        // of them is prepared.
        env->db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online) values (4711, 'offline')"));
        NurLesen = 2;
        QApplication::setActiveWindow(Form_Master);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
        v = Frame_Sys_Vereine_Verwalten;
    }

    void taste(Qt::Key key)
    {
        // Like a real key press it goes to whatever has the focus at this moment, which lets a
        // test see the effect of a focus that moved by itself. Without a focused widget the main
        // window receives the key.
        QWidget* ziel = QApplication::focusWidget();
        QTest::keyClick(ziel ? ziel : Form_Master, key);
    }

    TFrame_Sys_Vereine_Verwalten* v = nullptr;
};

TEST_F(PanelTastenTest, APanelThatOpensHasTheFocusInItsFirstField)
{
    const auto jahre = [this] { v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), false); };
    const auto loeschen = [this] {
        // Deleting takes three steps: the first button opens the selection, a row is marked, and
        // the second button leads on to the confirmation whose field is expected to have the
        // focus.
        v->CB_Verein_loeschen->click();
        v->StringGrid_Vereine->selectRow(0);
        v->CB_ausgew_Verein_loeschen->click();
    };
    const auto nutzer = [] {
        // The club number is handed over in a global, so it has to be set before the panel is
        // prepared.
        NutzerVereinsnummer = QStringLiteral("4711");
        Frame_Sys_Nutzer->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        RechteckSignalSenden(Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline, 1.0);
    };
    const auto verein = [] {
        Frame_Sys_Verein_anlegen->Bildschirmbereiten_Registrierung(ModusNeuerVereinOhneServer);
        RechteckSignalSenden(Frame_Sys_Verein_anlegen->Rect_Registrierung, 1.0);
    };
    // The expected widgets are read when the table is built, the opening functions run later in
    // the loop. This works because the frames already exist here and live through the whole test.
    const struct {
        const char* name;
        std::function<void()> oeffnen;
        QWidget* erwartet;
    } faelle[] = {
        {"Jahreswahl (nur eine Liste)", jahre, v->StringGridPerioden},
        {"Mandant löschen", loeschen, v->Edit_loeschen_2_Vereinbestaetigung},
        {"Nutzer eines Vereins ohne Nutzer", nutzer, Frame_Sys_Nutzer->Edit_Offline_Nutzername},
        {"neuer Mandant", verein, Frame_Sys_Verein_anlegen->EditVereinsnummer},
        {"Umsatzsteuer (nur ein Haken)", [] { RechteckSignalSenden(Frame_Sys_Verein_anlegen->Rect_UST_Base, 1.0); },
         Frame_Sys_Verein_anlegen->CheckBox_USt},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Frame_Menu->SB_Buchungsjahre->setFocus(); // the focus lies behind the panel before
        f.oeffnen();
        EXPECT_EQ(QApplication::focusWidget(), f.erwartet)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
        // laid out again (a resize) the focus stays where the user put it
        QAbstractButton* abbrechen = keyboard::cancelButton(SignalPanel);
        // Stops here for a panel without a cancel button, since the next line would use the null
        // pointer.
        ASSERT_NE(abbrechen, nullptr);
        abbrechen->setFocus();
        // The same panel is announced again with the opacity it already has, which is what a new
        // layout does. If that counted as opening, the focus would jump from the cancel button
        // back to the first field.
        RechteckSignalSenden(SignalPanel, SignalDeckkraft);
        EXPECT_EQ(QApplication::focusWidget(), abbrechen);
    }
}

TEST_F(PanelTastenTest, EnterPressesTheFocusedButtonAndEscapeIsThePanelsCancel)
{
    v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), false);
    ASSERT_EQ(overlayPanel(), v->Rect_Jahre_wechseln);
    // Escape cancels: back to the side menu
    taste(Qt::Key_Escape);
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    // a panel without cancel ignores Escape
    taste(Qt::Key_Escape);
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);

    // Enter on the focused cancel button presses it as well; also while
    // Enter acts as Tab in fields
    v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), false);
    EnterAlsTab = true;
    v->CB_BuchungsjahrWechseln_Abbrechen->setFocus();
    taste(Qt::Key_Return);
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);

    // a disabled button is not pressed: Enter goes where the focus went,
    // in this panel to its OK
    v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), false);
    // The button takes the focus first and is disabled afterwards, as a disabled widget cannot
    // take it. Qt then moves the focus away, and taste() sends Enter to the widget that got it.
    v->CB_BuchungsjahrWechseln_Abbrechen->setFocus();
    v->CB_BuchungsjahrWechseln_Abbrechen->setEnabled(false);
    // The spies are created after the panel was opened and prepared, so they count only clicks
    // caused by the key that follows.
    QSignalSpy abbrechen(v->CB_BuchungsjahrWechseln_Abbrechen, &QAbstractButton::clicked);
    QSignalSpy ok(v->CB_BuchungsjahrWechseln_OK, &QAbstractButton::clicked);
    taste(Qt::Key_Return);
    EXPECT_EQ(abbrechen.count(), 0);
    EXPECT_EQ(ok.count(), 1);
    v->CB_BuchungsjahrWechseln_Abbrechen->setEnabled(true);
}

TEST_F(PanelTastenTest, EnterInTheYearChooserCallsTheYearAsOkDoes)
{
    // Runs the four combinations of both flags. The panel is opened anew in each round because a
    // successful Enter closes it.
    for (const bool alsTab : {false, true}) {
        for (const bool programmstart : {false, true}) {
            SCOPED_TRACE(std::string(alsTab ? "Enter als Tab" : "Enter") + (programmstart ? ", Programmstart" : ""));
            // At the start no year is open yet.
            if (programmstart)
                AktVereinsstammID = 0;
            EnterAlsTab = alsTab;
            v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), programmstart);
            ASSERT_EQ(overlayPanel(), v->Rect_Jahre_wechseln);
            ASSERT_EQ(QApplication::focusWidget(), v->StringGridPerioden);
            QSignalSpy ok(v->CB_BuchungsjahrWechseln_OK, &QAbstractButton::clicked);
            taste(Qt::Key_Return);
            EXPECT_EQ(ok.count(), 1);
            // In the rounds of a program start the id was set to 0 above, so reaching this value
            // proves that the year was loaded. In the other rounds a period was open already, and
            // the click count carries the proof.
            EXPECT_EQ(AktVereinsstammID, Q_INT64_C(2401000004711));
            EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
        }
    }
    // Enter on the focused cancel is still the cancel.
    v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), false);
    v->CB_BuchungsjahrWechseln_Abbrechen->setFocus();
    QSignalSpy ok(v->CB_BuchungsjahrWechseln_OK, &QAbstractButton::clicked);
    taste(Qt::Key_Return);
    EXPECT_EQ(ok.count(), 0);
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
}

TEST_F(PanelTastenTest, ADoubleClickOnAYearOrAClubDoesWhatOkDoes)
{
    // Scrolling and the event loop come first, because visualItemRect gives the place of the row
    // as it is laid out now. The mouse events go to the viewport, which is the widget of an item
    // view that receives them.
    const auto doppelklick = [](TStringGrid* g, int zeile) {
        g->scrollToItem(g->item(zeile, 0));
        QApplication::processEvents();
        const QPoint punkt = g->visualItemRect(g->item(zeile, 0)).center();
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punkt);
    };
    AktVereinsstammID = 0;
    v->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("4711"), true);
    ASSERT_EQ(v->StringGridPerioden->rowCount(), 1);
    doppelklick(v->StringGridPerioden, 0);
    EXPECT_EQ(AktVereinsstammID, Q_INT64_C(2401000004711));

    // the club list: the login of the club double-clicked
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    TStringGrid* vereine = Frame_Sys_Start->StringGrid_Vereine;
    ASSERT_EQ(vereine->rowCount(), 1);
    // With the user name empty the login stops at a message, and that message is the sign that the
    // double click reached the login. Older messages are cleared next so that none of them can be
    // mistaken for it.
    Frame_Sys_Start->Edit_Start_Benutzername->clear();
    env->messages().texts.clear();
    doppelklick(vereine, 0);
    EXPECT_TRUE(vereine->isHidden()); // the first attempt fixes the club
    EXPECT_TRUE(env->messages().texts.contains(QStringLiteral("Bitte geben Sie einen gültigen Nutzernamen ein.")))
        << env->messages().texts.join(u'|').toStdString();
}

} // namespace
