// The start notice against real servers on 127.0.0.1: rclone serves the
// start pages over https under a certificate of the test's own authority,
// a second instance under a certificate nobody vouches for, and a third
// over plain http.

#include "ProgramEnvironment.h"
#include "TestServers.h"
#include "platform/Settings.h"
#include "shell/Unit_Sys_Starten_routine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes one page the servers hand out. QFile creates no missing folders, so the parent path is
// made first. A file that can't be opened is passed over in silence; the page is then absent and
// the test that asks for it fails.
void seiteSchreiben(const QString& datei, const char* text)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

// Page a lies at the root of the folder and page b below kvr_start. The tests get the first with
// StartseiteLadenHttps(1) and the second with StartseiteLadenHttps(2), so one server can play both
// hosts.
void seitenSchreiben(const QString& ordner, const char* a, const char* b)
{
    seiteSchreiben(ordner + QStringLiteral("/start_kasimo_mac"), a);
    seiteSchreiben(ordner + QStringLiteral("/kvr_start/start_kasimo_mac"), b);
}

// The folder is declared first and therefore destroyed last: the servers go before the files and
// certificates they were started with.
struct Server {
    QTemporaryDir ordner;
    std::unique_ptr<TestAuthority> stelle;
    std::unique_ptr<RcloneServer> vertraut;
    std::unique_ptr<RcloneServer> unbekannt;
    std::unique_ptr<RcloneServer> klartext;
    // Stays empty when everything started. Errors are collected here because gtest's ASSERT macros
    // can't be used in a constructor; SetUp turns them into a failure.
    QString fehler;

    Server()
    {
        const QString o = ordner.path();
        stelle = std::make_unique<TestAuthority>(o);
        const auto zert = stelle->serverCertificate(QStringLiteral("server"));
        const auto fremd = stelle->selfSigned(QStringLiteral("fremd"));
        // Leaves the three server pointers null, so fehler has to be looked at before any of them
        // is used.
        if (!stelle->ok()) {
            fehler = stelle->error();
            return;
        }
        // A says BEENDEN and B says OK, so the result of the check shows which page decided.
        seitenSchreiben(o + QStringLiteral("/vertraut"), "STATUS\nBEENDEN\n\nVon A über https\n\nhttps://kvr.test/a\n\n",
                        "STATUS\nOK\n\nVon B über https\n\nhttps://kvr.test/b\n\n");
        seitenSchreiben(o + QStringLiteral("/unbekannt"), "STATUS\nBEENDEN\n\nUnbekannt\n\nhttps://boese.test\n\n",
                        "STATUS\nBEENDEN\n\nUnbekannt\n\nhttps://boese.test\n\n");
        seitenSchreiben(o + QStringLiteral("/klartext"), "STATUS\nOK\n\nVon A über http\n\nhttps://kvr.test/c\n\n",
                        "STATUS\nOK\n\nVon B über http\n\n\n\n");
        vertraut = std::make_unique<RcloneServer>(
            QStringLiteral("http"), o + QStringLiteral("/vertraut"),
            QStringList{QStringLiteral("--cert"), zert.cert, QStringLiteral("--key"), zert.key}, o + QStringLiteral("/c1"));
        unbekannt = std::make_unique<RcloneServer>(
            QStringLiteral("http"), o + QStringLiteral("/unbekannt"),
            QStringList{QStringLiteral("--cert"), fremd.cert, QStringLiteral("--key"), fremd.key}, o + QStringLiteral("/c2"));
        // Without --cert and --key rclone speaks plain http.
        klartext = std::make_unique<RcloneServer>(QStringLiteral("http"), o + QStringLiteral("/klartext"), QStringList{},
                                                  o + QStringLiteral("/c3"));
        for (const auto* s : {vertraut.get(), unbekannt.get(), klartext.get()})
            if (!s->running())
                fehler += s->error() + u'\n';
    }
};

class StartmeldungHttpsTest : public ::testing::Test {
protected:
    // Certificates and servers are made once for the suite and shared by its tests; the program
    // environment is new for each test.
    static void SetUpTestSuite() { server = new Server(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so null servers are never
        // reached.
        ASSERT_TRUE(server->fehler.isEmpty()) << server->fehler.toStdString();
        env = std::make_unique<ProgramEnvironment>();
    }
    void TearDown() override
    {
        // Settings is reached through static calls, so what hosts() loaded is dropped before the
        // next test.
        Settings::clear();
        env.reset();
    }

    // Writes the settings file and loads it. With mitStelle false the TLS section is left out and
    // the program knows nothing of the test authority. The ASSERT leaves only this helper, not the
    // calling test.
    void hosts(const QString& a, const QString& b, bool mitStelle = true)
    {
        QFile f(env->dataFolder() + Settings::fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString text = QStringLiteral("[Startmeldung]\nHost_A=%1\nHost_B=%2\n").arg(a, b);
        if (mitStelle)
            text += QStringLiteral("[TLS]\nZertifizierungsstelle=%1\n").arg(server->stelle->caFile());
        f.write(text.toUtf8());
        // Closing flushes the buffered text, which the loading below has to find on disk.
        f.close();
        StartEinstellungenLaden();
    }

    static Server* server;
    std::unique_ptr<ProgramEnvironment> env;
};

Server* StartmeldungHttpsTest::server = nullptr;

} // namespace

TEST_F(StartmeldungHttpsTest, ThePageUnderTheTestAuthorityCounts)
{
    hosts(server->vertraut->hostAndPort(), server->vertraut->hostAndPort());
    EXPECT_EQ(StartseiteLadenHttps(1), QStringLiteral("STATUS\nBEENDEN\n\nVon A über https\n\nhttps://kvr.test/a\n\n"));
    EXPECT_EQ(StartseiteLadenHttps(2), QStringLiteral("STATUS\nOK\n\nVon B über https\n\nhttps://kvr.test/b\n\n"));
    // BEENDEN from A gives false, and B's OK doesn't change that: only A's text and link appear
    // below.
    EXPECT_FALSE(StartmeldungPruefen());
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Von A über https")});
    EXPECT_EQ(env->messages().opened, QStringList{QStringLiteral("https://kvr.test/a")});
}

TEST_F(StartmeldungHttpsTest, APageUnderAnUntrustedCertificateIsSkippedLikeAFailure)
{
    // The untrusted page says BEENDEN with its own link. Were it accepted, the check would give
    // false; true together with B's text shows that B was asked instead.
    hosts(server->unbekannt->hostAndPort(), server->vertraut->hostAndPort());
    EXPECT_TRUE(StartseiteLadenHttps(1).isEmpty());
    EXPECT_TRUE(StartmeldungPruefen());
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Von B über https")});
    EXPECT_EQ(env->messages().opened, QStringList{QStringLiteral("https://kvr.test/b")});

    // Without the test authority the system's authorities do not know it.
    hosts(server->vertraut->hostAndPort(), server->vertraut->hostAndPort(), false);
    EXPECT_TRUE(StartseiteLadenHttps(1).isEmpty());
}

TEST_F(StartmeldungHttpsTest, PlainHttpShowsButNeverOpens)
{
    hosts(server->klartext->hostAndPort(), QString());
    EXPECT_TRUE(StartseiteLadenHttps(1).isEmpty());
    EXPECT_TRUE(StartmeldungPruefen());
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Von A über http")});
    EXPECT_TRUE(env->messages().opened.isEmpty());
}

TEST_F(StartmeldungHttpsTest, HostsRefusingConnectionsLetTheProgramStart)
{
    const QString zu = QStringLiteral("127.0.0.1:%1").arg(freeLoopbackPort());
    hosts(zu, zu);
    EXPECT_TRUE(StartmeldungPruefen());
    EXPECT_TRUE(env->messages().texts.isEmpty());
}
