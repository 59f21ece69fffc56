// Writes pictures of the update dialog's three pages and of the countdown
// while another workstation's wait status is waited out. Run with the folder
// for the pictures as KVR_ANSICHT_ORDNER and the test server's environment
// file as KVR_SERVER_UMGEBUNG; without the folder nothing is written.

#include "OnlineFixture.h"

#include "Datenbank.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/Seams.h"
#include "platform/ui/Controls.h"
#include "services/Unit_Sys_Meldungen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>

namespace {

class OnlineAnsicht : public OnlineTest {
protected:
    QString ordner;
};

TEST_F(OnlineAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);

    TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
    const std::pair<TTabItem*, const char*> seiten[] = {
        {f.TI_ZwangsUpdate, "update_pflicht"}, {f.TI_WahlUpdate, "update_wahl"}, {f.TI_Updateverlauf, "update_verlauf"}};
    for (const auto& [seite, name] : seiten) {
        f.TabControl_Back->setActiveTab(seite);
        f.ProgressBarUpdate->setMaximum(100);
        f.ProgressBarUpdate->setValue(40);
        f.show();
        QApplication::processEvents();
        f.grab().save(ordner + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    f.hide();

    // Another workstation left its wait status behind.
    auto* meldungen = new TFrame_Sys_Meldungen();
    Frame_Sys_Meldungen = meldungen;
    meldungen->resize(1280, 800);
    meldungen->show();
    QFile id(env->dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
    ASSERT_TRUE(id.open(QIODevice::WriteOnly | QIODevice::Truncate));
    id.write("Arbeitsplatz A\n");
    id.close();
    AktNutzer = QStringLiteral("Anna");
    ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    server.verbinden()->abfrage(QStringLiteral("update online_vereine_xq set status = 'warten', write_nutzer = "
                                               "'Bert', write_pc_kennung = 'Arbeitsplatz B' where vereinsnummer = $1"),
                                {verein});
    int schritt = 0;
    seams().wait = [&](int) {
        if (++schritt == 5) {
            QApplication::processEvents();
            meldungen->Rect_Verarbeitungsstatus->grab().save(ordner + QStringLiteral("/sperre_countdown.png"));
        }
    };
    f.ServerBlockierungSetzen(nummer, QStringLiteral("0"));
    EXPECT_GE(schritt, 5);
    delete meldungen;
    Frame_Sys_Meldungen = nullptr;
}

} // namespace
