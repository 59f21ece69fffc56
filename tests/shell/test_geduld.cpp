// The busy page ("Daten werden verarbeitet, bitte haben Sie Geduld ...") ends
// with the action that showed it, however that action ends, and an opening
// that stopped leaves a screen from which the user can try again.

#include "ShellFixture.h"

#include "FremdeSperre.h"

#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/AppError.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/PutBack.h"
#include "platform/sql/Database.h"
#include "platform/ui/Application.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

const QString kGesperrt = QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang gesperrt.");

bool geduldSichtbar()
{
    return !Form_Master->Rect_Bitte_Geduld->isHidden() || !Form_Master->Rect_Geduld2->isHidden();
}

class GeduldTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
        // The lock is there at once; waiting for it to go would only slow the test.
        sperrenSofortMelden(env->db());
        // The hint of the Anlage EÜR tab is read and closed.
        QObject::connect(&m_hinweisSchliessen, &QTimer::timeout, [] {
            if (QApplication::activeModalWidget() == Form_Sys_Meldungen)
                Form_Sys_Meldungen->close();
        });
        m_hinweisSchliessen.start(0);
    }

    // Every message of the failed action is shown on a screen without busy page.
    void meldungenOhneGeduldPruefen()
    {
        env->messages().messagesShown.clear();
        env->messages().onMessage = [](const QString& text) {
            EXPECT_FALSE(geduldSichtbar()) << "the message stands over the busy page: " << text.toStdString();
        };
    }

    static void reiterKlicken(TTabControl* tabs, int reiter)
    {
        QTabBar* leiste = tabs->tabBar();
        ASSERT_TRUE(leiste->isVisible());
        QTest::mouseClick(leiste, Qt::LeftButton, Qt::NoModifier, leiste->tabRect(reiter).center());
    }

    QTimer m_hinweisSchliessen;
};

TEST_F(GeduldTest, AnOpeningThatFindsTheDatabaseLockedEndsTheBusyPageAndOpensOnTheNextClick)
{
    const struct {
        const char* name;
        int bereich;         // the routine code that opens the area before
        TTabControl* tabs;
        int vorher;          // the tab chosen before, -1 for the area's first
        int reiter;
        QWidget* menu;
        QStringList frames;  // once the lock is gone
    } faelle[] = {
        {"journals", 1101, Frame_Buch_Menu->TabControl, 2, 1, Frame_Buch_Menu,
         {"Frame_Buch_Journale", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}},
        {"VAT return", 1101, Frame_Buch_Menu->TabControl, 1, 2, Frame_Buch_Menu,
         {"Frame_Buch_Menu", "Frame_Buch_USt", "Frame_Sys_Drucken_1"}},
        {"Anlage EÜR", 1101, Frame_Buch_Menu->TabControl, 1, 3, Frame_Buch_Menu,
         {"Frame_Buch_EUER", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}},
        {"bookings from the journals", 1101, Frame_Buch_Menu->TabControl, 1, 0, Frame_Buch_Menu,
         {"Frame_Buch_Master", "Frame_Buch_Menu"}},
        {"main menu from the VAT return", 1101, Frame_Buch_Menu->TabControl, 2, 4, Frame_Buch_Menu, {"Frame_Menu"}},
        // Leaving the booking screen ends its entry first, which finds the lock
        // before any busy page.
        {"journals from the bookings", 1101, Frame_Buch_Menu->TabControl, -1, 1, Frame_Buch_Menu,
         {"Frame_Buch_Journale", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}},
        {"Anlage EÜR from the bookings", 1101, Frame_Buch_Menu->TabControl, -1, 3, Frame_Buch_Menu,
         {"Frame_Buch_EUER", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"}},
        {"main menu from the bookings", 1101, Frame_Buch_Menu->TabControl, -1, 4, Frame_Buch_Menu, {"Frame_Menu"}},
        {"asset reports", 1201, Frame_Anlage_Menu->TabControl, -1, 1, Frame_Anlage_Menu,
         {"Frame_Anlage_Auswertungen", "Frame_Anlage_Menu", "Frame_Sys_Drucken_1"}},
        {"asset ledger from the reports", 1201, Frame_Anlage_Menu->TabControl, 1, 0, Frame_Anlage_Menu,
         {"Frame_Anlage_Master", "Frame_Anlage_Menu"}},
        {"cost bookings", 1301, Frame_Kosten_Menu->TabControl, 1, 0, Frame_Kosten_Menu,
         {"Frame_Kosten_Manuell", "Frame_Kosten_Menu"}},
        {"cost split", 1301, Frame_Kosten_Menu->TabControl, -1, 1, Frame_Kosten_Menu,
         {"Frame_Kosten_FinBuchung", "Frame_Kosten_Menu"}},
        {"cost reports", 1301, Frame_Kosten_Menu->TabControl, -1, 2, Frame_Kosten_Menu,
         {"Frame_Kosten_Auswertungen", "Frame_Kosten_Menu", "Frame_Sys_Drucken_1"}},
        {"donation receipts", 1401, Frame_Spenden_Menu->TabControl, -1, 1, Frame_Spenden_Menu,
         {"Frame_Spenden_Drucken", "Frame_Spenden_Menu", "Frame_Sys_Drucken_1"}},
        {"donations from the receipts", 1401, Frame_Spenden_Menu->TabControl, 1, 0, Frame_Spenden_Menu,
         {"Frame_Spenden_Master", "Frame_Spenden_Menu"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        RechteckSignalSenden(nullptr, 1.0);
        Form_DataCon->CallSubroutine(f.bereich);
        if (f.vorher >= 0)
            f.tabs->tabBar()->setCurrentIndex(f.vorher);
        const int reiterVorher = f.tabs->tabIndex();
        ASSERT_NE(reiterVorher, f.reiter);
        const QStringList seite = sichtbareFrames();
        ASSERT_TRUE(seite.contains(f.menu->objectName()));
        const auto bericht = Frame_Sys_Drucken_1->frxPreview_Main->report();
        QWidget* berichtOrt = Frame_Sys_Drucken_1->parentWidget();
        const bool ausSeitenmenue = AusSeitenmenue;
        {
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            meldungenOhneGeduldPruefen();
            reiterKlicken(f.tabs, f.reiter);
            env->messages().onMessage = nullptr;
            // One plain message, also where leaving the booking screen first
            // removes the receipts of its entry.
            ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
            EXPECT_TRUE(env->messages().messagesShown[0].startsWith(QStringLiteral("Fehler in der Datenbank: ") + kGesperrt))
                << env->messages().messagesShown[0].toStdString();
            EXPECT_FALSE(geduldSichtbar());
            EXPECT_FALSE(Form_DataCon->GeduldAngezeigt());
            // The tab marks the page shown before, which is there as it was,
            // with the report it showed: the click is to be made again.
            EXPECT_FALSE(f.menu->isHidden());
            EXPECT_TRUE(f.menu->isVisible());
            EXPECT_EQ(f.tabs->tabIndex(), reiterVorher);
            EXPECT_EQ(f.tabs->tabBar()->currentIndex(), reiterVorher);
            EXPECT_EQ(sichtbareFrames(), seite);
            EXPECT_EQ(overlayPanel(), nullptr);
            EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->report(), bericht);
            EXPECT_EQ(Frame_Sys_Drucken_1->parentWidget(), berichtOrt);
            EXPECT_EQ(AusSeitenmenue, ausSeitenmenue);
        }
        env->messages().texts.clear();
        reiterKlicken(f.tabs, f.reiter);
        EXPECT_EQ(sichtbareFrames(), f.frames);
        EXPECT_FALSE(geduldSichtbar());
        EXPECT_FALSE(env->messages().texts.join(u'|').contains(kGesperrt));
    }
}

TEST_F(GeduldTest, ACostCentrePageThatFindsTheDatabaseLockedIsNotShownAndOpensOnTheNextClick)
{
    TFrame_Kosten_Auswahl* k = Frame_Kosten_Auswahl;
    // The locked click runs the button's handler itself: an error must not
    // unwind through Qt's own button code, which is built without exceptions
    // and would keep its guard of the button.
    const struct {
        const char* name;
        std::function<void()> vorher;
        QAbstractButton* knopf;
        std::function<void()> handler;
        QWidget* seite;
        TStringGrid* liste;
    } faelle[] = {
        {"Kostenrechnung in the main menu", [] { Form_DataCon->CallSubroutine(1901); }, Frame_Menu->SK_Kosten,
         [] { Frame_Menu->SK_KostenClick(Frame_Menu->SK_Kosten); }, k->Rect_Kst_Auswaehlen, k->StringGridKostenstelle},
        // Leaving the booking screen ends its entry first, which finds the lock.
        {"Kostenrechnung in the side menu of the booking entry", [] { Form_DataCon->CallSubroutine(1101); },
         Form_Master->SK_Kosten, [] { Form_Master->SK_KostenClick(Form_Master->SK_Kosten); }, k->Rect_Kst_Auswaehlen,
         k->StringGridKostenstelle},
        {"managing the cost centres from the choice",
         [] {
             Form_DataCon->CallSubroutine(1901);
             Frame_Menu->SK_Kosten->click();
         },
         k->CB_KSt_bearbeiten, [k] { k->CB_KSt_bearbeitenClick(k->CB_KSt_bearbeiten); }, k->Rect_Kst_Anpassen,
         k->StringGridKstbearbeiten},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.vorher();
        const QStringList frames = sichtbareFrames();
        QWidget* panel = overlayPanel();
        {
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            meldungenOhneGeduldPruefen();
            runAsUserAction(f.handler);
            env->messages().onMessage = nullptr;
            ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
            EXPECT_TRUE(env->messages().messagesShown[0].contains(kGesperrt)) << env->messages().messagesShown[0].toStdString();
            // No page with an empty list: the screen from which it was called stays.
            EXPECT_EQ(overlayPanel(), panel);
            EXPECT_EQ(sichtbareFrames(), frames);
            EXPECT_FALSE(geduldSichtbar());
        }
        env->messages().messagesShown.clear();
        f.knopf->click();
        EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'|').toStdString();
        EXPECT_EQ(overlayPanel(), f.seite);
        ASSERT_TRUE(f.liste->horizontalHeaderItem(0));
        EXPECT_EQ(f.liste->horizontalHeaderItem(0)->text(), QStringLiteral("KSt. - Nummer"));
        RechteckSignalSenden(nullptr, 1.0);
    }
}

TEST_F(GeduldTest, ABackupThatFindsTheDatabaseLockedEndsTheBusyPageAndWritesOnceTheLockIsGone)
{
    const QString ziel = env->home() + QStringLiteral("/sicherung");
    Frame_Menu->SB_Datensicherung->click();
    // The lock there before the click, or taken while the user chooses the file.
    for (const bool imDialog : {false, true}) {
        SCOPED_TRACE(imDialog ? "locked while the save dialog is open" : "locked before the click");
        std::optional<FremdeSperre> sperre;
        if (!imDialog)
            sperre.emplace(env->databaseFile());
        else
            env->dialogs().whileOpen = [&] { sperre.emplace(env->databaseFile()); };
        meldungenOhneGeduldPruefen();
        env->dialogs().answers.push_back(ziel);
        runAsUserAction([] { Frame_Sys_Datensicherung->CornerButtonSichernClick(Frame_Sys_Datensicherung->CornerButtonSichern); });
        env->messages().onMessage = nullptr;
        env->dialogs().whileOpen = nullptr;
        ASSERT_TRUE(sperre && sperre->gehalten());
        ASSERT_EQ(env->messages().messagesShown.size(), 1);
        EXPECT_TRUE(env->messages().messagesShown[0].contains(kGesperrt)) << env->messages().messagesShown[0].toStdString();
        EXPECT_FALSE(geduldSichtbar());
        EXPECT_FALSE(QFile::exists(ziel + QStringLiteral(".kvrb")));
    }
    env->messages().messagesShown.clear();
    env->dialogs().answers.push_back(ziel);
    Frame_Sys_Datensicherung->CornerButtonSichernClick(Frame_Sys_Datensicherung->CornerButtonSichern);
    EXPECT_TRUE(QFile::exists(ziel + QStringLiteral(".kvrb")));
    EXPECT_FALSE(geduldSichtbar());
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown[0].startsWith(
        QStringLiteral("Die Daten des aufgerufenen Mandanten wurden erfolgreich gespeichert.")));
}

TEST_F(GeduldTest, NestedSpansKeepThePageUntilTheOutermostEnds)
{
    {
        const Beschaeftigt aussen;
        {
            const Beschaeftigt innen;
            EXPECT_TRUE(geduldSichtbar());
        }
        EXPECT_TRUE(geduldSichtbar()) << "the inner end hid the page of the running action";
        Beschaeftigt frueh;
        frueh.beenden();
        frueh.beenden();
        EXPECT_TRUE(geduldSichtbar());
    }
    EXPECT_FALSE(geduldSichtbar());
    // An inner span shows the page again where something hid it for a message.
    {
        const Beschaeftigt aussen;
        Form_DataCon->CallSubroutine(10000);
        {
            const Beschaeftigt innen;
            EXPECT_TRUE(geduldSichtbar());
        }
        EXPECT_TRUE(geduldSichtbar());
    }
    EXPECT_FALSE(geduldSichtbar());
}

TEST_F(GeduldTest, AnErrorThatEndsAnActionTakesThePageAwayBeforeItsMessage)
{
    // A span that nothing ends any more (an action left running under a
    // nested event loop) and a page switched on without a span.
    const struct {
        const char* name;
        bool mitSpanne;
    } faelle[] = {{"span left open", true}, {"page without span", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::optional<Beschaeftigt> offen;
        if (f.mitSpanne)
            offen.emplace();
        else
            Form_DataCon->CallSubroutine(10001);
        ASSERT_TRUE(geduldSichtbar());
        meldungenOhneGeduldPruefen();
        reportError(AppError(QStringLiteral("Es ist ein Fehler aufgetreten.")));
        env->messages().onMessage = nullptr;
        EXPECT_EQ(env->messages().messagesShown, QStringList{QStringLiteral("Es ist ein Fehler aufgetreten.")});
        EXPECT_FALSE(geduldSichtbar());
        // The next action's page is its own: the old span's end leaves it.
        {
            const Beschaeftigt naechste;
            offen.reset();
            EXPECT_TRUE(geduldSichtbar());
        }
        EXPECT_FALSE(geduldSichtbar());
    }
}

} // namespace
