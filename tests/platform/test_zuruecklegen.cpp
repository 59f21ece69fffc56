// A user action that stops with an error leaves the screen as it found it:
// the tab it chose goes back, and with it what its handler changed on
// screen, so that no mark names a page that is not shown.

#include "ProgramEnvironment.h"
#include "platform/AppError.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Controls.h"

#include <QTabBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

TEST(Zuruecklegen, ATabWhoseChangeStopsWithAnErrorGoesBackWithWhatItsHandlerShowed)
{
    ProgramEnvironment env;
    const QString gesperrt = QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang gesperrt.");
    QWidget fenster;
    fenster.resize(800, 500);
    TTabControl tabs(&fenster, true);
    tabs.setGeometry(0, 0, 800, 200);
    TTabItem* eins = tabs.addTab(QStringLiteral("TI_1"), QStringLiteral("Eins"));
    TTabItem* zwei = tabs.addTab(QStringLiteral("TI_2"), QStringLiteral("Zwei"));
    // What the handler changes: a page it shows, one it hides, a tab inside
    // that it chooses, the report in the preview.
    TFrame neu(&fenster);
    TFrame alt(&fenster);
    TTabControl innen(&fenster);
    innen.addTab(QStringLiteral("TI_A"));
    innen.addTab(QStringLiteral("TI_B"));
    ReportPreview vorschau(&fenster);
    vorschau.setGeometry(0, 200, 400, 300);
    const auto bericht = std::make_shared<PreparedReport>();
    fenster.show();
    bool sperre = false;
    tabs.onChange = [&] {
        if (tabs.activeTab() != zwei)
            return;
        neu.show();
        alt.hide();
        innen.setActiveTab(innen.tabs()[1]);
        vorschau.showReport(std::make_shared<PreparedReport>());
        if (sperre)
            throw AppError(gesperrt);
    };
    const struct {
        const char* weg;
        std::function<void()> waehlen;
        bool meldung; // else the error goes on to the caller
    } wege[] = {
        {"click on the tab",
         [&] {
             QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, tabs.tabBar()->tabRect(1).center());
         },
         true},
        {"code", [&] { tabs.setActiveTab(zwei); }, false},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        tabs.setActiveTab(eins);
        neu.hide();
        alt.show();
        innen.setActiveTab(innen.tabs()[0]);
        vorschau.showReport(bericht);
        sperre = true;
        env.messages().messagesShown.clear();

        if (w.meldung)
            w.waehlen();
        else
            EXPECT_THROW(w.waehlen(), AppError);

        EXPECT_EQ(env.messages().messagesShown, w.meldung ? QStringList{gesperrt} : QStringList{});
        EXPECT_EQ(tabs.activeTab(), eins);
        EXPECT_EQ(tabs.tabBar()->currentIndex(), 0);
        EXPECT_TRUE(eins->isVisible());
        EXPECT_FALSE(zwei->isVisible());
        EXPECT_TRUE(neu.isHidden());
        EXPECT_FALSE(alt.isHidden());
        EXPECT_EQ(innen.tabIndex(), 0);
        EXPECT_EQ(vorschau.report(), bericht);

        // Once the handler can run, the same way changes the page for good.
        sperre = false;
        w.waehlen();
        EXPECT_EQ(tabs.activeTab(), zwei);
        EXPECT_FALSE(neu.isHidden());
        EXPECT_TRUE(alt.isHidden());
        EXPECT_EQ(innen.tabIndex(), 1);
        EXPECT_NE(vorschau.report(), bericht);
    }
}
