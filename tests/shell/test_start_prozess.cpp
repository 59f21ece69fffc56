// The program started as a process, as a user starts it: on freshly
// installed data folders, ended right after the first paint of its window.

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StartAlsProzess, BothEditionsStartOnFreshDataFoldersAndPaintTheirWindow)
{
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir heim;
    ASSERT_TRUE(heim.isValid());
    ASSERT_EQ(QProcess::execute(bin + QStringLiteral("/kvr_install"),
                                {QStringLiteral("--prefix"), bin + QStringLiteral("/.."), QStringLiteral("--home"),
                                 heim.path()}),
              0);
    for (const char* edition : {"KVRKasimo", "KVRLumeno"}) {
        // The first start sets up the club database, the second finds it.
        for (int start = 1; start <= 2; ++start) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), heim.path());
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), heim.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("KVR_ENDE_NACH_ERSTER_MALUNG"), QStringLiteral("1"));
            p.setProcessEnvironment(env);
            p.start(bin + u'/' + QLatin1String(edition), {});
            ASSERT_TRUE(p.waitForFinished(60000)) << edition;
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << edition;
            EXPECT_EQ(p.exitCode(), 0) << edition;
            // Nothing is asked of the toolkit before the application object
            // exists (the start's helper thread runs beside its creation).
            const QString fehler = QString::fromLocal8Bit(p.readAllStandardError());
            EXPECT_FALSE(fehler.contains(QLatin1String("Please instantiate the QApplication object first")))
                << edition << " start " << start << ": " << fehler.toStdString();
        }
    }
}

} // namespace
