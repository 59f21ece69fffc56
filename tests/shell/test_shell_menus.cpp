/*
 * Follows the ways through the menus: from the side menu into the areas, from tab to tab inside an
 * area and back again. MenuTest opens a period and calls code 1901, so its tests begin at the side
 * menu. They then click buttons or change tabs and compare the visible frames, the overlay panel
 * and the global modes with tables of expectations. Two further cases cover a tab change that is
 * refused and an area icon drawn while its drawer is hidden; the icon test runs without the
 * program.
 */
#include "ShellFixture.h"

#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/MenuIcons.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTimer>

namespace {

class MenuTest : public ShellTest {
protected:
    // The order counts: the program must run before a period can be opened, and the side menu
    // shows the club and period that are open.
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
        Form_DataCon->CallSubroutine(1901);
    }
};

TEST_F(MenuTest, TheAreaButtonsOfTheSideMenuShowTheirChoosers)
{
    const struct {
        TSpeedButton* knopf;
        QWidget* panel;
    } faelle[] = {
        {Frame_Menu->SB_Buchhaltung, Frame_Buch_Ktoplan->Rect_FinktoAUswahl},
        {Frame_Menu->SB_Anlagen, Frame_Anlage_Uebersicht->Rect_NochKeineAnlageVorhanden},
        {Frame_Menu->SK_Kosten, Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen},
        {Frame_Menu->SB_Datensicherung, Frame_Sys_Datensicherung->Rect_Background_Auswahl},
        {Frame_Menu->SB_Buchungsjahre, Frame_Sys_Vereine_Verwalten->Rect_Jahre_verwalten},
        {Frame_Menu->SB_Hilfe, Frame_Sys_Hilfe->Rect_Hilfe},
    };
    // Values other than 0 are planted here, so that the zeros after the loop can come only from
    // the clicks on the asset and cost buttons.
    AktAnlageID = 77;
    AktKstID = 5;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.knopf->objectName().toStdString());
        // Returns to the side menu before each click, so a panel left by the row before cannot
        // pass for the result of this one.
        Form_DataCon->CallSubroutine(1901);
        f.knopf->click();
        EXPECT_EQ(overlayPanel(), f.panel);
        EXPECT_DOUBLE_EQ(Form_Master->Rect_Meldung_back->opacity(), 1.0);
    }
    // Read after the loop, since the two choosers set them in different rows: the later buttons
    // must leave these values alone too.
    EXPECT_EQ(AktAnlageID, 0);
    EXPECT_EQ(UebersichtModus, QStringLiteral("Auswahl"));
    EXPECT_EQ(AktKstID, 0);
    EXPECT_EQ(KstAuswahlModus, QStringLiteral("Aufruf Kostenstellenrechnung"));
    EXPECT_EQ(Frame_Sys_Hilfe->TabControl_Hilfe->activeTab(), Frame_Sys_Hilfe->TI_leer);
}

TEST_F(MenuTest, TheDonationsButtonOpensTheDonationsAndCloseEndsTheProgram)
{
    Frame_Menu->SB_Spenden->click();
    // Unlike the other areas, donations need no chooser first; the click leads straight to the
    // screen and clears the overlay.
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(sichtbareFrames(), (QStringList{QStringLiteral("Frame_Spenden_Master"), QStringLiteral("Frame_Spenden_Menu")}));
    // Brings the side menu back, as its close button is the next one clicked.
    Form_DataCon->CallSubroutine(1901);
    Frame_Menu->SB_Close->click();
    EXPECT_FALSE(Form_Master->isVisible());
}

TEST_F(MenuTest, TheBookingYearPanelOffersTheVatSwitchByTheStoredSetting)
{
    // The text names what a click would do, not the present state: a stored 1 offers to switch
    // off, a stored 2 to switch on. A null counts as switched off.
    const struct {
        QVariant ust;
        const char* text;
    } faelle[] = {
        {1, "Umsatzsteuerfunktion in aktueller Periode deaktivieren"},
        {2, "Umsatzsteuerfunktion in aktueller Periode aktivieren"},
        {QVariant(), "Umsatzsteuerfunktion in aktueller Periode aktivieren"},
    };
    for (const auto& f : faelle) {
        env->db().exec(QStringLiteral("update vereinsstamm set ust_an_aus = ?"), {f.ust});
        Frame_Menu->SB_Buchungsjahre->click();
        EXPECT_EQ(Frame_Sys_Vereine_Verwalten->CB_USt_Einstell->text(), QString::fromUtf8(f.text));
        // The query that reads the setting must not stay open behind the panel.
        EXPECT_FALSE(Form_DataCon->Qu_Help_kurzoeffnen.isOpen());
    }
}

TEST_F(MenuTest, TheVatInfoOpensItsDocumentWithoutAShell)
{
    // Just the path is checked, so an empty file stands in for the document.
    QFile corona(env->dataFolder() + QStringLiteral("Hilfe/KVR_CoronaPaket.pdf"));
    ASSERT_TRUE(corona.open(QIODevice::WriteOnly));
    corona.close();
    Frame_Menu->CB_Info_UST->click();
    EXPECT_EQ(env->messages().opened, QStringList{env->dataFolder() + QStringLiteral("Hilfe/KVR_CoronaPaket.pdf")});
}

TEST_F(MenuTest, TheBookkeepingTabsPrepareAndOpenTheirScreens)
{
    QStringList seiten;
    QTimer schliessen;
    // Opening the income statement raises a modal notice, and setCurrentIndex does not return
    // until it is closed. The timer notes which page was shown and closes the window; the list
    // later proves that this happened once, in the whole round of tabs.
    QObject::connect(&schliessen, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == Form_Sys_Meldungen) {
            seiten << Form_Sys_Meldungen->TabControl->activeTab()->objectName();
            Form_Sys_Meldungen->close();
        }
    });
    schliessen.start(0);

    Form_DataCon->CallSubroutine(1101);
    QTabBar* tabs = Frame_Buch_Menu->TabControl->tabBar();
    // The order of the rows matters. Code 1101 starts on tab 0, and a QTabBar signals nothing when
    // the index stays the same, so tab 0 is tried only after others. Tab 4 leaves the area for the
    // side menu and therefore comes last.
    const struct {
        int tab;
        QStringList frames;
    } faelle[] = {
        {1, {"Frame_Buch_Journale", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}},
        {2, {"Frame_Buch_Menu", "Frame_Buch_USt", "Frame_Sys_Drucken_1"}},
        {3, {"Frame_Buch_EUER", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}},
        {0, {"Frame_Buch_Master", "Frame_Buch_Menu"}},
        {4, {"Frame_Menu"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tab);
        tabs->setCurrentIndex(f.tab);
        EXPECT_EQ(sichtbareFrames(), f.frames);
        // The screen that opens ends the busy indication the tab started.
        EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
    }
    EXPECT_EQ(seiten, QStringList{QStringLiteral("TabItem_Hiweis_EUER")});
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    // This data folder holds no report templates: the VAT screen says that
    // the year's form is missing.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Das Formular für das ausgewählte Jahr steht noch nicht zur Verfügung.")});
}

TEST_F(MenuTest, TheTabsOfTheOtherAreasOpenTheirScreensAndReturnToTheSideMenu)
{
    // A row opens a screen by its code and then changes the tab. Rows that go to tab 0 follow one
    // that left the same bar on another page, so the index really changes and the signal is sent.
    const struct {
        int code;
        TTabControl* tabs;
        int tab;
        QStringList frames;
    } faelle[] = {
        {1201, Frame_Anlage_Menu->TabControl, 1, {"Frame_Anlage_Auswertungen", "Frame_Anlage_Menu", "Frame_Sys_Drucken_1"}},
        {1202, Frame_Anlage_Menu->TabControl, 0, {"Frame_Anlage_Master", "Frame_Anlage_Menu"}},
        {1201, Frame_Anlage_Menu->TabControl, 2, {"Frame_Menu"}},
        {1301, Frame_Kosten_Menu->TabControl, 1, {"Frame_Kosten_FinBuchung", "Frame_Kosten_Menu"}},
        {1301, Frame_Kosten_Menu->TabControl, 2, {"Frame_Kosten_Auswertungen", "Frame_Kosten_Menu", "Frame_Sys_Drucken_1"}},
        {1302, Frame_Kosten_Menu->TabControl, 0, {"Frame_Kosten_Manuell", "Frame_Kosten_Menu"}},
        {1301, Frame_Kosten_Menu->TabControl, 3, {"Frame_Menu"}},
        {1401, Frame_Spenden_Menu->TabControl, 1, {"Frame_Spenden_Drucken", "Frame_Spenden_Menu", "Frame_Sys_Drucken_1"}},
        {1402, Frame_Spenden_Menu->TabControl, 0, {"Frame_Spenden_Master", "Frame_Spenden_Menu"}},
        {1401, Frame_Spenden_Menu->TabControl, 2, {"Frame_Menu"}},
    };
    for (const auto& f : faelle) {
        // Names code and tab in a failure, because several rows share the same code.
        SCOPED_TRACE(std::to_string(f.code) + " Reiter " + std::to_string(f.tab));
        Form_DataCon->CallSubroutine(f.code);
        f.tabs->tabBar()->setCurrentIndex(f.tab);
        EXPECT_EQ(sichtbareFrames(), f.frames);
        EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());
    }
}

// An asset class without its line of the income statement stops the asset
// reports after the check's message: the register stays shown, under its
// own tab.
TEST_F(MenuTest, AssetReportsStoppedByTheClassCheckLeaveTheRegisterUnderItsTab)
{
    Form_DataCon->CallSubroutine(1201);
    // Remembers what was visible before the refused change, for comparison afterwards; the last
    // line also names the frames, so an empty list could not pass on both sides.
    const QStringList register_ = sichtbareFrames();
    // One class without its assignment is enough to stop the reports. The class with the lowest id
    // is taken, leaving out 9911990.
    env->db().exec(QStringLiteral("update anlagenklassen set euerschlussel_av_id = null where id = (select min(id) "
                                  "from anlagenklassen where id <> 9911990)"));
    env->messages().texts.clear();
    TTabControl* tabs = Frame_Anlage_Menu->TabControl;
    tabs->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte kontaktieren Sie "
                                         "unsere Hotline und teilen Sie folgenden Fehlercode mit: Es existiert eine "
                                         "Anlagenklasse ohne Zuordnung zu einer EÜR Position.")});
    // Both the active page and the index of the tab bar are checked: the bar had already moved to
    // 1 and must be set back, or it would point at a screen that did not open.
    EXPECT_EQ(tabs->activeTab(), Frame_Anlage_Menu->TI_1);
    EXPECT_EQ(tabs->tabBar()->currentIndex(), 0);
    EXPECT_EQ(sichtbareFrames(), register_);
    EXPECT_EQ(sichtbareFrames(), (QStringList{QStringLiteral("Frame_Anlage_Master"), QStringLiteral("Frame_Anlage_Menu")}));
}

// An area's icon in a closed drawer is drawn once the drawer opens, in its
// symbol and colour.
TEST(Bereichsbild, ShowsItsSymbolOnceItsHiddenDrawerOpens)
{
    QWidget fenster;
    // Owned by the window on the stack, so it needs no delete.
    auto* schublade = new QWidget(&fenster);
    schublade->hide();
    auto* rot = makeControl<Bereichsbild>(schublade, "IV13", Bereichssymbol::Spenden, Farbe::KVRRot, 32);
    auto* blau = makeControl<Bereichsbild>(schublade, "IE13", Bereichssymbol::Spenden, 0xFF396C97u, 32);
    // Hidden by itself as well, so opening the drawer does not show it. It must draw at its own
    // show() further down, a second way for an icon to appear late.
    blau->hide();
    fenster.show();
    schublade->show();
    // Compares pixel by pixel with the symbol drawn directly, in the same colour and size.
    EXPECT_EQ(rot->pixmap().toImage(), bereichsSymbol(Bereichssymbol::Spenden, Farbe::KVRRot, 32).toImage());
    blau->show();
    EXPECT_EQ(blau->pixmap().toImage(), bereichsSymbol(Bereichssymbol::Spenden, 0xFF396C97u, 32).toImage());
    // Guards the two comparisons above: if the colour were ignored, both icons would match their
    // models and still look the same.
    EXPECT_NE(rot->pixmap().toImage(), blau->pixmap().toImage());
}

} // namespace
