// A workstation of the two-process lock test: takes the club's write lock
// in a loop, holds it a moment and releases it, and prints what happened.
//   kvr_arbeitsplatz <umgebung.ini> <vereinsnummer> <nutzer> <runden>
// Lines: "HALT <from ms> <to ms>", "ANDERER <holder>", "FEHLER",
// "FREIGABE ok|<answer>".

#include "OnlineFixture.h"

#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/Seams.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    qputenv("KVR_SERVER_UMGEBUNG", a[1].toUtf8());
    const TestServer& server = TestServer::get();
    ProgramEnvironment env;
    server.einstellungenSchreiben(env.dataFolder());
    env.installDatabase();
    env.start();
    // Short real waits, so that the two workstations interleave.
    Seams s = seams();
    s.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms / 100)); };
    s.now = [] { return QDateTime::currentDateTime(); };
    setSeams(s);
    QFile kennung(env.dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
    if (!kennung.open(QIODevice::WriteOnly))
        return 3;
    kennung.write(("Arbeitsplatz " + a[3] + u'\n').toUtf8());
    kennung.close();

    OnlineFormen formen;
    AktNutzer = a[3];
    const QString nummer = a[2];
    const int runden = a[4].toInt();
    for (int i = 0; i < runden; ++i) {
        const QString r = Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("7"));
        if (r == QLatin1String("in Ordnung")) {
            const qint64 von = QDateTime::currentMSecsSinceEpoch();
            QThread::msleep(30);
            const bool eigen = Form_Sys_Update_Anmeld->ServerBlockierungPruefen(nummer)
                == QLatin1String("Eigener Nutzer eingetragen");
            const qint64 bis = QDateTime::currentMSecsSinceEpoch();
            std::printf("HALT %lld %lld\n", static_cast<long long>(von), static_cast<long long>(bis));
            if (!eigen)
                std::printf("FREIGABE verloren\n");
            const QString f = Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer);
            std::printf("FREIGABE %s\n", f == QLatin1String("in Ordnung") ? "ok" : qPrintable(f.left(20)));
        } else if (r.startsWith(QLatin1String("Anderer Nutzer: "))) {
            std::printf("ANDERER %s\n", qPrintable(r.split(u'\t').value(1)));
            QThread::msleep(10);
        } else {
            std::printf("FEHLER\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
