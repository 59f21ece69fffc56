// The program started as a process, as a user starts it: on freshly
// installed data folders, ended right after the first paint of its window,
// while the same user runs the program on another data folder.

#include "data/Unit_DataVar.h"
#include "platform/FileLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString binOrdner()
{
    return QCoreApplication::applicationDirPath();
}

// A home folder with both editions installed, as the installer leaves it.
bool installieren(const QTemporaryDir& heim)
{
    return heim.isValid()
        && QProcess::execute(binOrdner() + QStringLiteral("/kvr_install"),
                             {QStringLiteral("--prefix"), binOrdner() + QStringLiteral("/.."), QStringLiteral("--home"),
                              heim.path()})
        == 0;
}

// Starts the edition as the user under that home folder; it ends after
// its first paint when asked to, else it runs until it is killed.
void starten(QProcess& p, const char* edition, const QString& heim, bool endeNachErsterMalung)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), heim);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), heim);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (endeNachErsterMalung)
        env.insert(QStringLiteral("KVR_ENDE_NACH_ERSTER_MALUNG"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("KVR_ENDE_NACH_ERSTER_MALUNG"));
    p.setProcessEnvironment(env);
    p.start(binOrdner() + u'/' + QLatin1String(edition), {});
}

// One start that ends after its first paint, without complaint.
void startUndErsteMalung(const char* edition, const QString& heim, const char* wozu)
{
    QProcess p;
    starten(p, edition, heim, true);
    ASSERT_TRUE(p.waitForFinished(60000)) << edition << ", " << wozu;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << edition << ", " << wozu;
    EXPECT_EQ(p.exitCode(), 0) << edition << ", " << wozu;
    // Nothing is asked of the toolkit before the application object
    // exists (the start's helper thread runs beside its creation).
    const QString fehler = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_FALSE(fehler.contains(QLatin1String("Please instantiate the QApplication object first")))
        << edition << ", " << wozu << ": " << fehler.toStdString();
}

// The lock file names its holder once the holder has the lock.
bool haeltSperre(const QProcess& p, const QString& sperre)
{
    const QDeadlineTimer frist(60000);
    while (!frist.hasExpired() && p.state() != QProcess::NotRunning) {
        QFile f(sperre);
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toLongLong() == p.processId())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// The program the same user keeps open: killed when the test ends, however it ends.
struct OffenesProgramm {
    QProcess p;
    ~OffenesProgramm()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    }
};

TEST(StartAlsProzess, BothEditionsStartOnFreshDataFoldersWhileTheUserRunsTheProgramOnAnotherOne)
{
    QTemporaryDir offen;
    ASSERT_TRUE(installieren(offen));
    const QString sperre = offen.path() + QStringLiteral("/KVR_KS_Data/") + InstanzsperreDateiname;
    OffenesProgramm anderes;
    starten(anderes.p, "KVRKasimo", offen.path(), false);
    ASSERT_TRUE(haeltSperre(anderes.p, sperre)) << QString::fromLocal8Bit(anderes.p.readAllStandardError()).toStdString();

    QTemporaryDir heim;
    ASSERT_TRUE(installieren(heim));
    for (const char* edition : {"KVRKasimo", "KVRLumeno"}) {
        // The first start sets up the club database, the second finds it
        // (and the data folder that the first one gave up at its end).
        startUndErsteMalung(edition, heim.path(), "erster Start");
        startUndErsteMalung(edition, heim.path(), "zweiter Start");
    }

    // The open program still holds its folder; killed, it leaves nothing
    // behind that blocks the next start there.
    EXPECT_EQ(FileLock(sperre).state(), FileLock::State::HeldElsewhere);
    anderes.p.kill();
    ASSERT_TRUE(anderes.p.waitForFinished(10000));
    startUndErsteMalung("KVRKasimo", offen.path(), "nach einem abgebrochenen Lauf");
}

} // namespace
