/*
 * Drives the program through the numeric codes of CallSubroutine and checks the state they leave
 * behind: visible frames, active tab, overlay, busy layer, title, rights and scale. Further tests
 * cover the panel overlay that RechteckSignalSenden controls, the layout at different window
 * widths and the buttons of the drawer. Much of this state is global, so the tests set it on
 * purpose before a call, often to the opposite of what is expected. Where a result arrives with
 * the event loop, they wait for it before measuring.
 */
#include "ShellFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/AppError.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QTest>

namespace {

class RoutinenTest : public ShellTest {
protected:
    // A period is open in all these tests, as the area screens read their data from it.
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
    }
    static void code(int c) { Form_DataCon->CallSubroutine(c); }
};

TEST_F(RoutinenTest, OpeningAnAreaShowsExactlyItsScreenAndMenu)
{
    // The frames are listed by object name in alphabetical order. Frame_Sys_Drucken_1 appears in
    // just those rows that also name a parent for it, apart from none at all for code 1550, which
    // leaves no frame visible.
    const struct {
        int code;
        QStringList frames;
        QWidget* berichtsrahmen; // parent of the report frame, when the screen shows reports
    } faelle[] = {
        {1101, {"Frame_Buch_Master", "Frame_Buch_Menu"}, nullptr},
        {1102, {"Frame_Buch_Journale", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}, Frame_Buch_Journale->Rect_Print_Back},
        {1103, {"Frame_Buch_Menu", "Frame_Buch_USt", "Frame_Sys_Drucken_1"}, Frame_Buch_USt->Rect_Print_Back},
        {1104, {"Frame_Buch_EUER", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}, Frame_Buch_EUER->Rect_Print_Back},
        {1105, {"Frame_Buch_Menu"}, nullptr},
        {1201, {"Frame_Anlage_Master", "Frame_Anlage_Menu"}, nullptr},
        {1202, {"Frame_Anlage_Auswertungen", "Frame_Anlage_Menu", "Frame_Sys_Drucken_1"}, Frame_Anlage_Auswertungen},
        {1208, {"Frame_Anlage_Menu"}, nullptr},
        {1301, {"Frame_Kosten_Manuell", "Frame_Kosten_Menu"}, nullptr},
        {1302, {"Frame_Kosten_FinBuchung", "Frame_Kosten_Menu"}, nullptr},
        {1303, {"Frame_Kosten_Auswertungen", "Frame_Kosten_Menu", "Frame_Sys_Drucken_1"},
         Frame_Kosten_Auswertungen->Rect_Print_Back},
        {1401, {"Frame_Spenden_Master", "Frame_Spenden_Menu"}, nullptr},
        {1402, {"Frame_Spenden_Drucken", "Frame_Spenden_Menu", "Frame_Sys_Drucken_1"}, Frame_Spenden_Drucken},
        {1403, {"Frame_Spenden_Menu", "Frame_Spenden_Stammdaten"}, nullptr},
        {1404, {"Frame_Spenden_Hilfe", "Frame_Spenden_Menu"}, nullptr},
        {1550, {}, nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        // Opens a different area first, so the expected frames cannot simply be left from before.
        // The donations row needs another one than the rest, hence the choice of 1101.
        code(f.code == 1401 ? 1101 : 1401); // another area was open before
        // Puts a panel over the window that the code must leave in place; the check after the loop
        // relies on it.
        RechteckSignalSenden(Frame_Menu->Rec_Base_Menu, 1.0);
        // Leaves a query open on purpose, to show that the change of area closes it.
        Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help, QStringLiteral("select 1"));
        code(f.code);
        EXPECT_EQ(sichtbareFrames(), f.frames);
        EXPECT_EQ(Form_Master->TabControl->activeTab(), Form_Master->TI_Menu);
        EXPECT_FALSE(Form_DataCon->Qu_Help.isOpen()); // every query closed
        EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
        // There is one report frame for the whole program. It is moved into the screen that needs
        // it, so its parent tells whether the move took place.
        if (f.berichtsrahmen) {
            EXPECT_EQ(Frame_Sys_Drucken_1->parentWidget(), f.berichtsrahmen);
        }
    }
    // The overlay is not part of an area: the panel stays until it is closed.
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
}

TEST_F(RoutinenTest, TheOpenedAreaTakesTheDrawerButtonAndItsFirstTab)
{
    const struct {
        int code;
        TSpeedButton* knopf;
        TTabControl* tabs;
    } faelle[] = {
        {1101, Frame_Buch_Menu->SB_Menu, Frame_Buch_Menu->TabControl},
        {1201, Frame_Anlage_Menu->SB_Menu, Frame_Anlage_Menu->TabControl},
        {1301, Frame_Kosten_Menu->SB_Menu, Frame_Kosten_Menu->TabControl},
        {1401, Frame_Spenden_Menu->SB_Menu, Frame_Spenden_Menu->TabControl},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        // Set anew in each pass, because the row with 1101 clears it. After the last row it must
        // still be true, since 1401 does not touch it.
        AusSeitenmenue = true;
        code(f.code);
        // The button that opens the drawer belongs to the area's own menu, so it has to change
        // with the area; otherwise the visible button would do nothing.
        EXPECT_EQ(Form_Master->MultiView_Menu->masterButton(), f.knopf);
        EXPECT_EQ(f.tabs->tabIndex(), 0);
    }
    EXPECT_TRUE(AusSeitenmenue); // only the booking screen clears it
    code(1101);
    EXPECT_FALSE(AusSeitenmenue);
}

TEST_F(RoutinenTest, TheDrawerHidesTheBottomBarOfTheOpenMenu)
{
    code(1201);
    // Clicks whichever button the drawer has been given, here the one of the asset menu.
    Form_Master->MultiView_Menu->masterButton()->click();
    EXPECT_TRUE(Form_Master->MultiView_Menu->isShowed());
    EXPECT_TRUE(Frame_Anlage_Menu->Rec_MenuBot->isHidden());
    code(1202); // opening a screen closes the drawer
    EXPECT_FALSE(Form_Master->MultiView_Menu->isShowed());
    // The bar does not come back inside the call, so the test lets events through until it is
    // shown.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Frame_Anlage_Menu->Rec_MenuBot->isHidden(); }));
}

TEST_F(RoutinenTest, CodeNineteenHundredOneReturnsToTheSideMenu)
{
    // Opens an area first, so that the return has something to leave.
    code(1401);
    code(1901);
    EXPECT_TRUE(AusSeitenmenue);
    // The tab of the areas gives way to an empty page; the side menu itself lies above it as an
    // overlay panel.
    EXPECT_EQ(Form_Master->TabControl->activeTab(), Form_Master->TI_Leer);
    EXPECT_EQ(sichtbareFrames(), QStringList{QStringLiteral("Frame_Menu")});
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 1.0);
    EXPECT_EQ(Frame_Menu->TextName->text(), QStringLiteral("TSV Musterstadt 1920 e.V."));
    EXPECT_EQ(Frame_Menu->TextBuchgsperiode->text(), QStringLiteral("Periode: 01.01.2024 - 31.12.2024"));
    EXPECT_TRUE(Frame_Menu->Rect_Message->isHidden());
}

TEST_F(RoutinenTest, ClubsOfChartSixtyAndAboveLoseTheDonationsButtonOfTheDrawer)
{
    // 60 is the lowest value for which the button disappears, so it tests the border itself.
    Vereinsart = 60;
    code(1201);
    EXPECT_TRUE(Form_Master->SB_Spenden->isHidden());
}

TEST_F(RoutinenTest, TheJournalsShowTheIncomeStatementButtonsByChartAndAreas)
{
    // The second income statement needs both a fitting chart and several areas: it shows for 10
    // with 4 areas, but neither for 20 with 0 nor for 51 with 4. The first button is called "EÜR
    // 1" just where a second one stands beside it. The counts follow from this: 4 buttons, 3
    // without EÜR 2, and 2 when the GuV button goes as well.
    const struct {
        int vereinsart;
        int bereiche;
        bool guv;
        bool euer2;
        const char* text;
        int knoepfe; // closing-report buttons shown in the rectangle
    } faelle[] = {
        {10, 4, true, true, "EÜR 1 (Einn. Überschuss)", 4},
        {20, 0, true, false, "EÜR (Einn. Überschuss)", 3},
        {51, 4, false, false, "EÜR (Einn. Überschuss)", 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.vereinsart);
        Vereinsart = f.vereinsart;
        AnzahlVerBereiche = f.bereiche;
        code(1102);
        // isHidden reads the widget's own setting, so the result does not depend on whether its
        // parents are on the screen.
        EXPECT_EQ(!Frame_Buch_Journale->SpeedButtonGuV->isHidden(), f.guv);
        EXPECT_EQ(!Frame_Buch_Journale->SB_EUER2->isHidden(), f.euer2);
        EXPECT_EQ(Frame_Buch_Journale->TextEuer1->text(), QString::fromUtf8(f.text));
        // the rectangle holds just its shown buttons, whole, and ends before the next one
        const QWidget* rechteck = Frame_Buch_Journale->Rec_Abschluss;
        int sichtbar = 0;
        int rechts = 0;
        // Goes through direct children only, because their x is measured from the rectangle's own
        // edge; buttons nested deeper would be measured from another origin.
        for (const QAbstractButton* k : rechteck->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (k->isHidden())
                continue;
            ++sichtbar;
            EXPECT_GE(k->x(), 0) << k->objectName().toStdString();
            EXPECT_LE(k->x() + k->width(), rechteck->width()) << k->objectName().toStdString();
            // Ends up as the right edge of the last shown button, whatever order the children come
            // in.
            rechts = std::max(rechts, k->x() + k->width());
        }
        EXPECT_EQ(sichtbar, f.knoepfe);
        EXPECT_LE(rechteck->width() - rechts, 4) << "no empty room after the last shown button";
        // The rectangle changes its width with the number of buttons, so the distance to its
        // neighbour is checked in each row.
        EXPECT_LT(rechteck->x() + rechteck->width(), Frame_Buch_Journale->SB_Finanz_Salden->x());
    }
    // The button for the tax area makes sense only with areas to choose from: it is hidden with 0
    // and shown with 2.
    for (int bereiche : {0, 2}) {
        AnzahlVerBereiche = bereiche;
        code(1103);
        EXPECT_EQ(Frame_Buch_USt->SB_USTSteuerbreich->isHidden(), bereiche == 0);
    }
}

TEST_F(RoutinenTest, TheBusyLayerCoversTheWindowUntilSwitchedOff)
{
    code(10001);
    EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isHidden());
    EXPECT_FALSE(Form_Master->Rect_Geduld2->isHidden());
    // The layer fills the window, while the box with the text sits in its centre.
    EXPECT_EQ(Form_Master->Rect_Bitte_Geduld->geometry(), Form_Master->rect());
    EXPECT_EQ(Form_Master->Rect_Geduld2->geometry().center(), Form_Master->rect().center());
    // childAt returns the topmost widget at a point. Five pixels from the corner lies outside the
    // centred box, so the layer itself has to answer, above everything else there.
    EXPECT_EQ(Form_Master->childAt(Form_Master->rect().topLeft() + QPoint(5, 5)), Form_Master->Rect_Bitte_Geduld);
    code(10000);
    EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
    EXPECT_TRUE(Form_Master->Rect_Geduld2->isHidden());
}

TEST_F(RoutinenTest, ACostAreaWhoseRebuildStopsLeavesNoBusyLayerBehind)
{
    // A chart without its asset account stops the statistics rebuild.
    env->db().exec(QStringLiteral("delete from ktoplan where sonderfunktion = 'ANLAGENKONTO'"));
    // The three screens of the cost area all rebuild the statistics, so the same missing account
    // stops each of them.
    for (int c : {1301, 1302, 1303}) {
        SCOPED_TRACE(c);
        try {
            code(c);
            // Reached when no exception came; without this line a rebuild that went through would
            // pass unnoticed.
            ADD_FAILURE() << "the rebuild went through";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Sonderfunktionskonto nicht gefunden, bitte Eingabe wiederholen"));
        }
        // The exception leaves CallSubroutine in the middle of its work. The busy layer must be
        // gone all the same, or it would cover the window and block further input.
        EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
        EXPECT_TRUE(Form_Master->Rect_Geduld2->isHidden());
    }
}

TEST_F(RoutinenTest, TheTitleLineNamesClubAndPeriodPerEdition)
{
    // The edition chooses the program name in front; club and period follow in the same form, with
    // years of two digits. An edition that is neither V nor E leaves the title as it was.
    const struct {
        const char* edition;
        const char* titel;
    } faelle[] = {
        {"V", "KVR Kasimo  /  Version: 30 . 100    -    Mandant: TSV Musterstadt 1920 e.V.  /  Periode: 01.01.24 "
              "- 31.12.24"},
        {"E", "KVR Lumeno  /  Version: 30 . 100    -    Mandant: TSV Musterstadt 1920 e.V.  /  Periode: 01.01.24 "
              "- 31.12.24"},
        {"", "unverändert"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.edition);
        Edition = QString::fromLatin1(f.edition);
        Form_Master->setWindowTitle(QStringLiteral("unverändert"));
        code(10800);
        EXPECT_EQ(Form_Master->windowTitle(), QString::fromUtf8(f.titel));
        // Reset between the two codes, so that 20000 has to write the title itself and cannot pass
        // on what 10800 wrote.
        Form_Master->setWindowTitle(QStringLiteral("unverändert"));
        code(20000);
        EXPECT_EQ(Form_Master->windowTitle(), QString::fromUtf8(f.titel));
    }
}

TEST_F(RoutinenTest, ReadRightsLockTheWriteButtonsOfEveryScreen)
{
    // A sample of at least one write button for each screen concerned, so that a screen left out
    // of the locking is noticed.
    const QList<QWidget*> beispiele = {
        Frame_Anlage_Master->SB_Abgang,       Frame_Anlage_Uebersicht->CB_AlteAnlage,
        Frame_Buch_Master->SB_Buch_Speichern, Frame_Buch_Master->SB_Buch_loeschen,
        Frame_Buch_Ktoplan->CB_Finkto_Anapssen, Frame_Kosten_Auswahl->CB_KSt_bearbeiten,
        Frame_Kosten_FinBuchung->SB_KstBuch_aendern, Frame_Kosten_Manuell->SB_Kst_Verwalten,
        Frame_Spenden_Master->BT_Insert,      Frame_Spenden_Drucken->SB_Standard_Layout,
        Frame_Sys_Vereine_Verwalten->CB_loeschen, Frame_Sys_Datensicherung->CornerButtonHerstellen,
    };
    // 1 is the right to read, 2 the right to write. Locking comes first, so the second pass shows
    // that the same code also releases the buttons again.
    for (int recht : {1, 2}) {
        NurLesen = recht;
        code(10700);
        for (QWidget* w : beispiele)
            EXPECT_EQ(w->isEnabled(), recht == 2) << w->objectName().toStdString();
        // The line for remarks is taken away altogether instead of being greyed out.
        EXPECT_EQ(Frame_Buch_Master->Layout_Bemerkung->isHidden(), recht == 1);
    }
}

TEST_F(RoutinenTest, CodeOneHundredClosesTheWindowAtOnce)
{
    code(100);
    EXPECT_FALSE(Form_Master->isVisible());
    // The close handler ran inside the call: the help switch is stored.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select hilfe_an_aus from vereinsstamm")).toInt(), 1);
}

TEST_F(RoutinenTest, CodesWithoutARoutineChangeNothing)
{
    // Opens an area, so that a code which wrongly hid the frames would be seen.
    code(1401);
    const QStringList vorher = sichtbareFrames();
    const QString titel = Form_Master->windowTitle();
    for (int c : {5000, 7777, 10500, 20001})
        code(c);
    EXPECT_EQ(sichtbareFrames(), vorher);
    EXPECT_EQ(Form_Master->windowTitle(), titel);
    code(21000); // hides and closes like the codes below 5000
    EXPECT_TRUE(sichtbareFrames().isEmpty());
}

TEST_F(RoutinenTest, TheScaleFollowsTheTrackBarOfTheSideMenu)
{
    // The scale is 1 plus the value of the track bar, here 1 + 0.1 = 1.1.
    Frame_Menu->TrackBar1->setValue(0.1); // posts 10600 itself
    EXPECT_NEAR(Form_Master->Layout1->scale(), 1.1, 1e-9);
    Frame_Menu->TrackBar1->setValue(-0.2);
    // Counted from 1 again, not from the scale before: -0.2 gives 0.8, where adding up would give
    // 0.9.
    EXPECT_NEAR(Form_Master->Layout1->scale(), 0.8, 1e-9);
}

// ---- panel overlay ----------------------------------------------------------

TEST_F(RoutinenTest, APanelIsShownCentredOverTheDimmedWindow)
{
    TRectangle* panel = Frame_Buch_Ktoplan->Rect_FinktoAUswahl;
    // Switched on beforehand to show that opening a panel switches the help off.
    HilfeAn = true;
    RechteckSignalSenden(panel, 0.5);
    EXPECT_EQ(overlayPanel(), panel);
    EXPECT_FALSE(Form_Master->Rect_Meldung_back->isHidden());
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 0.5);
    // The dimmed background and the layer that carries the panel both cover the whole window, so
    // nothing beside the panel can be clicked.
    EXPECT_EQ(Form_Master->Rect_Meldung_back->geometry(), Form_Master->rect());
    EXPECT_EQ(Form_Master->Rect_Meldung_Anzeigen->geometry(), Form_Master->rect());
    // One pixel is allowed, because halving an odd difference in width or height rounds.
    EXPECT_LE((panel->geometry().center() - Form_Master->rect().center()).manhattanLength(), 1);
    EXPECT_FALSE(HilfeAn);
    // The panel lies over everything else of the window.
    EXPECT_EQ(Form_Master->childAt(Form_Master->rect().topLeft() + QPoint(3, 3)), Form_Master->Rect_Meldung_Anzeigen);

    // The next panel replaces it.
    RechteckSignalSenden(Frame_Menu->Rec_Base_Menu, 1.0);
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 1.0);
}

TEST_F(RoutinenTest, ASignalWithoutPanelHidesEveryPanelAndBothLayers)
{
    // The document screen is created here just for this test and handed over through the global
    // pointer, as its dialog is also to be closed by the signal.
    TFrame_Doku_Master doku;
    Frame_Doku_Master = &doku;
    doku.RectangleDialog->show();
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Kontenplaene, 1.0);
    // Shown directly, past RechteckSignalSenden. The signal has to hide panels it did not open,
    // not merely the current one.
    Frame_Sys_Start->Rectangle_Background->show();
    HilfeAn = true;
    RechteckSignalSenden(nullptr, 1.0);
    // Taken back before doku goes out of scope, so that the global pointer does not outlive the
    // object.
    Frame_Doku_Master = nullptr;
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_TRUE(Form_Master->Rect_Meldung_back->isHidden());
    EXPECT_TRUE(Form_Master->Rect_Meldung_Anzeigen->isHidden());
    for (QWidget* p : Form_Master->overlayPanels())
        EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
    EXPECT_TRUE(doku.RectangleDialog->isHidden());
    EXPECT_FALSE(HilfeAn);
}

TEST_F(RoutinenTest, ResizingTheWindowKeepsThePanelCentred)
{
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen, 0.5);
    Form_Master->resize(1400, 900);
    // The resize reaches the layers through the event loop; measuring the panel before that would
    // find its old place.
    ASSERT_TRUE(QTest::qWaitFor([] { return Form_Master->Rect_Meldung_back->geometry() == QRect(0, 0, 1400, 900); }));
    // The allowance of 2 follows from integer centres. In a window of 1400 by 900 the centre of a
    // QRect is (699, 449), so a panel placed exactly in the middle is already 1 + 1 = 2 away from
    // (700, 450).
    EXPECT_LE((Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen->geometry().center() - QPoint(700, 450)).manhattanLength(), 2);
    // Moving the panel must not change how strongly the window is dimmed.
    EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);
}

// ---- width-dependent layout -------------------------------------------------

TEST_F(RoutinenTest, TheBookingScreenCentresItsListUpToTwoHundredTwenty)
{
    code(1101);
    TFrame_Buch_Master* f = Frame_Buch_Master;
    // The margin grows with the window and stops at 220, reached by 1400. The negative gridRand
    // lets the booking list reach 80 pixels beyond that margin. Between 1400 and 1700 the bank
    // list changes from filling its space to standing on the left, and by 1800 its margin has
    // grown from 5 to 135. Without VAT the list at width 1020 is 920 wide instead of 840.
    const struct {
        int breite;
        bool ust;
        int rand;
        int gridBreite;
        int gridRand;
        TAlignLayout bankAlign;
        int bankRand;
    } faelle[] = {
        // The window is at least 1020 wide.
        {1020, true, 70, 840, 0, TAlignLayout::Client, 5},
        {1400, true, 220, 1120, -80, TAlignLayout::Client, 5},
        {1700, true, 220, 1120, -80, TAlignLayout::Left, 5},
        {1800, true, 220, 1120, -80, TAlignLayout::Left, 135},
        {1020, false, 70, 920, 0, TAlignLayout::Client, 5},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.breite);
        // Set before the layout is worked out, as the width of the list depends on it.
        UStAktiv = c.ust;
        Form_Master->resize(c.breite, 700);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->width() == c.breite; }));
        // Called directly once the frame has its width, so the values below are worked out for
        // this width and this VAT setting, even if an earlier event came too soon.
        Form_Master->FormResize(nullptr);
        // The casts give the three different widget types one common type, which the list in the
        // loop needs.
        for (QWidget* w : {static_cast<QWidget*>(f->Layout_Grid), static_cast<QWidget*>(f->RectBuchungen),
                           static_cast<QWidget*>(f->Layout_Suche)})
            EXPECT_EQ(marginsOf(w).left(), c.rand) << w->objectName().toStdString();
        EXPECT_EQ(f->StringGrid_Buchungen2->width(), c.gridBreite);
        EXPECT_EQ(marginsOf(f->StringGrid_Buchungen2).left(), c.gridRand);
        // The bank list is compared in the rows with VAT alone; the bank values of the last row
        // are therefore not used.
        if (c.ust) {
            EXPECT_EQ(alignOf(f->StringGrid_Bank), c.bankAlign);
            EXPECT_EQ(marginsOf(f->StringGrid_Bank).left(), c.bankRand);
        }
        EXPECT_EQ(marginsOf(f->Edit_Such_Kto).left(), c.gridRand);
        // Search field and list must begin at the same x, whatever the margin is.
        EXPECT_EQ(f->Edit_Such_Kto->x(), f->StringGrid_Buchungen2->x());
    }
}

// At the narrow widths the list fills the window. At wider ones the same margin stays free on both
// sides: 1400 - 2 * 110 = 1180, 1906 - 2 * 220 = 1466 and 1549 - 2 * 100 = 1349.
TEST_F(RoutinenTest, TheListScreensFollowTheirDesignWidths)
{
    const struct {
        int code;
        TFrame* frame;
        TStringGrid* grid;
        int breite;
        int gridBreite;
        int rand;
    } faelle[] = {
        {1301, Frame_Kosten_Manuell, Frame_Kosten_Manuell->StringGrid_Kostenbuchungen, 1100, 1100, 0},
        {1301, Frame_Kosten_Manuell, Frame_Kosten_Manuell->StringGrid_Kostenbuchungen, 1400, 1180, 110},
        {1302, Frame_Kosten_FinBuchung, Frame_Kosten_FinBuchung->StringGrid_KostenbuchungenFibu, 1906, 1466, 220},
        {1201, Frame_Anlage_Master, Frame_Anlage_Master->SG_Anlag_Buchungen, 1200, 1200, 0},
        {1201, Frame_Anlage_Master, Frame_Anlage_Master->SG_Anlag_Buchungen, 1549, 1349, 100},
        {1401, Frame_Spenden_Master, Frame_Spenden_Master->G_Spenden, 1500, 1300, 100},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.frame->objectName().toStdString() + " " + std::to_string(c.breite));
        // The screen is opened before the resize, so that the frame is visible and takes the new
        // width.
        code(c.code);
        Form_Master->resize(c.breite, 700);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.frame->width() == c.breite; }));
        Form_Master->FormResize(nullptr);
        EXPECT_EQ(c.grid->width(), c.gridBreite);
        EXPECT_EQ(c.grid->x(), c.rand);
    }
    // From here on the values belong to the last row of each screen, for the cost screen the one
    // with 1400 and margin 110. A new row for a screen at the end of the table would change what
    // these lines have to expect.
    EXPECT_EQ(Frame_Kosten_Manuell->Edit_Such_Kto->x(), 110 + 1180 - Frame_Kosten_Manuell->Edit_Such_Kto->width());
    // The search field ends over the grid's right edge, not beyond it.
    EXPECT_LE(Frame_Kosten_Manuell->Edit_Such_Kto->geometry().right(), 110 + 1180);
    EXPECT_EQ(Frame_Kosten_Manuell->TextUeberschr->x(), 110);
    EXPECT_EQ(Frame_Kosten_FinBuchung->GroupBoxAnsicht->x(), 220);
    EXPECT_EQ(Frame_Anlage_Master->RectTop->x(), 100);
    EXPECT_EQ(Frame_Anlage_Master->TextUeber->x(), 100);
    EXPECT_EQ(Frame_Spenden_Master->LAY_Data->x(), 100);
    // The donations' search ends the mask's button row, 18 px in from its right edge.
    EXPECT_EQ(Frame_Spenden_Master->Edit_Such_Spende->geometry().right(),
              Frame_Spenden_Master->LAY_Data->geometry().right() - 18);
}

// ---- drawer buttons ---------------------------------------------------------

TEST_F(RoutinenTest, TheDrawerButtonsOpenTheAreas)
{
    // Starts in another area, because the bookkeeping button behaves differently when its own
    // screen is open already.
    code(1201);
    Form_Master->SB_Buchhaltung->click();
    EXPECT_EQ(overlayPanel(), Frame_Buch_Ktoplan->Rect_FinktoAUswahl);
    EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);
    // Takes the chooser away, so that the missing panel checked in the next step means something.
    RechteckSignalSenden(nullptr, 0.5);

    code(1101);
    // Opens the drawer, so that its closing can be seen: with the booking screen open, the button
    // closes the drawer and asks for no account.
    Form_Master->MultiView_Menu->showMaster();
    Form_Master->SB_Buchhaltung->click(); // the booking screen is open already
    EXPECT_FALSE(Form_Master->MultiView_Menu->isShowed());
    EXPECT_EQ(overlayPanel(), nullptr);

    Form_Master->SB_Anlagen->click();
    EXPECT_EQ(UebersichtModus, QStringLiteral("Auswahl"));
    EXPECT_EQ(overlayPanel(), Frame_Anlage_Uebersicht->Rect_NochKeineAnlageVorhanden);
    // Closes the asset chooser; the panel expected next has to come from the cost button.
    RechteckSignalSenden(nullptr, 1.0);

    Form_Master->SK_Kosten->click();
    EXPECT_EQ(KstAuswahlModus, QStringLiteral("Aufruf Kostenstellenrechnung"));
    EXPECT_EQ(overlayPanel(), Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen);
    RechteckSignalSenden(nullptr, 1.0);

    Form_Master->SB_Spenden->click();
    // Donations open at once, without a chooser, as they do from the side menu.
    EXPECT_EQ(sichtbareFrames(), (QStringList{QStringLiteral("Frame_Spenden_Master"), QStringLiteral("Frame_Spenden_Menu")}));
}

} // namespace
