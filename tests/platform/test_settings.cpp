/*
 * Writes small settings files into a temporary folder, loads them and checks what Settings::value
 * returns for each key. The loaded values are shared static state, so the order of load, value and
 * clear matters.
 */
#include "platform/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Settings, ValuesAreTakenLiterallyAndDefaultsFillTheGaps)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Nothing is loaded yet, so the default must come back.
    EXPECT_EQ(Settings::value(QStringLiteral("Server/Adresse"), QStringLiteral("standard")),
              QStringLiteral("standard"));

    QFile f(folder + Settings::fileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers a key before any section, a comma that must not split the value, spaces trimmed
    // around a value but kept inside quotes, and UTF-8 text.
    f.write("; Kommentar\n"
            "Zugang=1,2 und 3\n"
            "[Server]\n"
            "Adresse = https://example.invalid/api \n"
            "Leerzeichen=\" a b \"\n"
            "Umlaut=Grüße\n");
    f.close();
    Settings::load(folder);
    EXPECT_EQ(Settings::value(QStringLiteral("Zugang"), QString()), QStringLiteral("1,2 und 3"));
    EXPECT_EQ(Settings::value(QStringLiteral("Server/Adresse"), QString()),
              QStringLiteral("https://example.invalid/api"));
    EXPECT_EQ(Settings::value(QStringLiteral("Server/Leerzeichen"), QString()), QStringLiteral(" a b "));
    EXPECT_EQ(Settings::value(QStringLiteral("Server/Umlaut"), QString()), QStringLiteral("Grüße"));
    EXPECT_EQ(Settings::value(QStringLiteral("Server/Fehlt"), QStringLiteral("d")), QStringLiteral("d"));

    // A rewrite in the same second is read again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Zugang=1,2 und 4\n");
    f.close();
    Settings::load(folder);
    EXPECT_EQ(Settings::value(QStringLiteral("Zugang"), QString()), QStringLiteral("1,2 und 4"));
    // Empties the shared state so that these values do not reach later tests.
    Settings::clear();
}
