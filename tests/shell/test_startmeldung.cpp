/*
 * Checks how the start notice is fetched, judged and acted on, with no network involved. The
 * fixture swaps the program-wide HTTP fetcher for a table of canned replies, writes a settings
 * file into a test data folder and loads it. StartmeldungPruefen() then runs against that table,
 * and the tests compare its result, the messages shown, the addresses opened and the requests
 * made. Settings have to be loaded before the check runs, and recorded lists cleared between
 * passes, since both carry over within a test.
 */
#include "ProgramEnvironment.h"
#include "platform/Settings.h"
#include "platform/net/HttpClient.h"
#include "shell/Unit_Sys_Starten_routine.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Answers from a table by address and notes every request.
class TabellenAbruf : public HttpFetcher {
public:
    HttpReply get(const QUrl& url, const Headers& headers, int timeoutMs) override
    {
        // Noted before the lookup, so that requests without an answer are recorded too.
        angefragt << url.toString();
        fristen << timeoutMs;
        koepfe << headers;
        const auto it = antworten.constFind(url.toString());
        // An address missing from the table yields a default reply, which the tests use as a host
        // that does not answer.
        return it == antworten.constEnd() ? HttpReply{} : *it;
    }

    QMap<QString, HttpReply> antworten;
    // The three lists grow together, one entry per request. A test that clears just some of them
    // can no longer match them by index.
    QStringList angefragt;
    QList<int> fristen;
    QList<Headers> koepfe;
};

// The host without a port is asked at the root, the one with port 8443 below /kvr_start.
const QString kHttpsA = QStringLiteral("https://a.test/start_kasimo_mac");
const QString kHttpsB = QStringLiteral("https://b.test:8443/kvr_start/start_kasimo_mac");
const QString kHttpA = QStringLiteral("http://a.test/start_kasimo_mac");
const QString kHttpB = QStringLiteral("http://b.test:8443/kvr_start/start_kasimo_mac");

HttpReply seite(const char* text, int status = 200, const char* typ = "text/plain; charset=utf-8")
{
    HttpReply r;
    r.status = status;
    // Derived from the status, so a reply with 500 has ok == false even though its body is well
    // formed.
    r.ok = status >= 200 && status < 300;
    // Copies the text, which callers often pass from a toUtf8() temporary that is gone after their
    // statement.
    r.body = QByteArray(text);
    // Without a character set in the type, the plain http case expects the bytes FC and DF to be
    // read as Latin-1 "üß".
    r.contentType = typ;
    return r;
}

class StartmeldungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<ProgramEnvironment>();
        auto f = std::make_unique<TabellenAbruf>();
        // Taken before the move, which leaves f empty; this pointer does not own the fetcher.
        abruf = f.get();
        alterAbruf = setHttpFetcher(std::move(f));
    }
    void TearDown() override
    {
        // Fetcher and settings are program-wide and would otherwise reach into the next test.
        setHttpFetcher(std::move(alterAbruf));
        Settings::clear();
        env.reset();
    }

    // Replaces the whole settings file, so keys from an earlier call are gone. A failed ASSERT
    // leaves this helper, not the calling test.
    void einstellungen(const QString& text)
    {
        QFile f(env->dataFolder() + Settings::fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // Closed first so that the text is on disk when the settings are read.
        f.close();
        StartEinstellungenLaden();
    }
    void beideHosts() { einstellungen(QStringLiteral("[Startmeldung]\nHost_A=a.test\nHost_B=b.test:8443\n")); }

    std::unique_ptr<ProgramEnvironment> env;
    TabellenAbruf* abruf = nullptr;
    std::unique_ptr<HttpFetcher> alterAbruf;
};

} // namespace

TEST_F(StartmeldungTest, WithoutHostsNothingIsAsked)
{
    einstellungen(QString());
    EXPECT_TRUE(StartmeldungPruefen());
    EXPECT_TRUE(abruf->angefragt.isEmpty());
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(StartmeldungTest, RepliesAsATable)
{
    const QString seite7 = QStringLiteral("STATUS 1\n%1\n-\nBitte aktualisieren Sie das Programm.\n-\n%2\n-\n");
    // The search runs through https on A and B, then http on A and B, and ends at the first reply
    // starting with STATUS, even one with six or eight lines, which is then ignored. An HTML page
    // or an error status moves on to the next address.
    const struct Fall {
        const char* name;
        QMap<QString, HttpReply> antworten;
        bool weiter;
        QStringList meldungen;
        QStringList geoeffnet;
        QStringList angefragt;
    } faelle[] = {
        {"no host answers", {}, true, {}, {}, {kHttpsA, kHttpsB, kHttpA, kHttpB}},
        {"seven lines stop, show and open",
         {{kHttpsA, seite(seite7.arg(QStringLiteral("BEENDEN"), QStringLiteral("https://kvr.test/neu")).toUtf8())}},
         false, {QStringLiteral("Bitte aktualisieren Sie das Programm.")}, {QStringLiteral("https://kvr.test/neu")},
         {kHttpsA}},
        {"CR LF line breaks",
         {{kHttpsA, seite("STATUS\r\nBEENDEN\r\n\r\nText\r\n\r\n\r\nEnde")}}, false, {QStringLiteral("Text")}, {},
         {kHttpsA}},
        {"beenden in lower case goes on",
         {{kHttpsA, seite(seite7.arg(QStringLiteral("beenden"), QString()).toUtf8())}}, true,
         {QStringLiteral("Bitte aktualisieren Sie das Programm.")}, {}, {kHttpsA}},
        {"BEENDEN with a blank goes on",
         {{kHttpsA, seite(seite7.arg(QStringLiteral("BEENDEN "), QString()).toUtf8())}}, true,
         {QStringLiteral("Bitte aktualisieren Sie das Programm.")}, {}, {kHttpsA}},
        {"six lines are ignored and host B is not asked", {{kHttpsA, seite("STATUS\nBEENDEN\n\nText\n\nhttps://x.test")}},
         true, {}, {}, {kHttpsA}},
        {"eight lines are ignored and host B is not asked",
         {{kHttpsA, seite("STATUS\nBEENDEN\n\nText\n\nhttps://x.test\n\nacht")}}, true, {}, {}, {kHttpsA}},
        {"an error page on host A asks host B",
         {{kHttpsA, seite("<html>Fehler</html>")}, {kHttpsB, seite("STATUS\nOK\n\nHinweis von B\n\n\n\n")}}, true,
         {QStringLiteral("Hinweis von B")}, {}, {kHttpsA, kHttpsB}},
        {"an HTTP error status counts as no answer",
         {{kHttpsA, seite("STATUS\nBEENDEN\n\nA\n\n\n", 500)}, {kHttpsB, seite("STATUS\nOK\n\n\n\n\n")}}, true, {}, {},
         {kHttpsA, kHttpsB}},
        {"nothing to do", {{kHttpsA, seite("STATUS\nOK\n\n\n\n\n\n")}}, true, {}, {}, {kHttpsA}},
        {"plain http may stop and show, never open",
         {{kHttpA, seite(seite7.arg(QStringLiteral("BEENDEN"), QStringLiteral("https://kvr.test/neu")).toUtf8())}},
         false, {QStringLiteral("Bitte aktualisieren Sie das Programm.")}, {}, {kHttpsA, kHttpsB, kHttpA}},
        {"plain http in Latin-1 without a character set",
         {{kHttpB, seite("STATUS\nOK\n\nGr\xFC\xDF" "e\n\n\n\n", 200, "text/plain")}}, true,
         {QStringLiteral("Grüße")}, {}, {kHttpsA, kHttpsB, kHttpA, kHttpB}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        env->messages().texts.clear();
        env->messages().opened.clear();
        beideHosts();
        // The fixture lives through all cases, so the requests of the previous one must go before
        // the lists are compared.
        abruf->angefragt.clear();
        abruf->antworten = f.antworten;
        EXPECT_EQ(StartmeldungPruefen(), f.weiter);
        EXPECT_EQ(env->messages().texts, f.meldungen);
        EXPECT_EQ(env->messages().opened, f.geoeffnet);
        EXPECT_EQ(abruf->angefragt, f.angefragt);
    }
}

TEST_F(StartmeldungTest, OnlyPlainHttpsAddressesAreOpened)
{
    // Besides the scheme, the host and the characters count: "?a=1" passes, while "&", ";", "|", a
    // user name or a missing host prevent opening.
    const struct {
        const char* zeile6;
        bool geoeffnet;
    } faelle[] = {
        {"https://kvr.test/seite?a=1", true},
        {"http://kvr.test/seite", false},
        {"kvr.test/seite", false},
        {"/Applications/Rechner.app", false},
        {"file:///etc/passwd", false},
        {"https://kvr.test/a;rm -rf ~", false},
        {"https://kvr.test/$(id)", false},
        {"https://kvr.test/a`id`", false},
        {"https://kvr.test/a|b", false},
        {"https://kvr.test/a&b", false},
        {"https://nutzer@kvr.test/", false},
        {"https://", false},
    };
    beideHosts();
    for (const auto& f : faelle) {
        env->messages().opened.clear();
        abruf->antworten = {
            {kHttpsA, seite((QStringLiteral("STATUS\nOK\n\n\n\n") + QString::fromUtf8(f.zeile6) + QStringLiteral("\n\n"))
                                .toUtf8())}};
        EXPECT_TRUE(StartmeldungPruefen());
        EXPECT_EQ(env->messages().opened.size(), f.geoeffnet ? 1 : 0) << f.zeile6;
    }
}

TEST_F(StartmeldungTest, EachRequestHasTheTimeLimitOfTheSettingsAndHttpsAsksForNoCachedCopy)
{
    beideHosts();
    StartmeldungPruefen();
    // The table is empty, so all four addresses are tried, each with 5000 ms as no limit is set.
    EXPECT_EQ(abruf->fristen, (QList<int>{5000, 5000, 5000, 5000}));
    EXPECT_EQ(abruf->koepfe.first(), (HttpFetcher::Headers{{QByteArray("Pragma"), QByteArray("no-cache")}}));

    // Host_B is missing from the new file, which leaves two requests, https and then http on A,
    // both with 750 ms.
    einstellungen(QStringLiteral("[Startmeldung]\nHost_A=a.test\nZeitlimit_ms=750\n"));
    abruf->angefragt.clear();
    abruf->fristen.clear();
    StartmeldungPruefen();
    EXPECT_EQ(abruf->angefragt, (QStringList{kHttpsA, kHttpA}));
    EXPECT_EQ(abruf->fristen, (QList<int>{750, 750}));
}

TEST_F(StartmeldungTest, AHostThatIsNoPlainNameIsNotAsked)
{
    // A path, user name, query, blank or non-numeric port each rule the host out, whereas
    // b.test:8443 is accepted elsewhere.
    for (const char* host : {"a.test/pfad", "nutzer@a.test", "a.test?x", "a test", "a.test:port"}) {
        einstellungen(QStringLiteral("[Startmeldung]\nHost_A=%1\n").arg(QString::fromLatin1(host)));
        abruf->angefragt.clear();
        EXPECT_TRUE(StartmeldungPruefen());
        EXPECT_TRUE(abruf->angefragt.isEmpty()) << host;
    }
    // Called directly with the numbers 3 and 0, the loaders are expected to return an empty
    // result.
    EXPECT_TRUE(StartseiteLadenHttps(3).isEmpty());
    EXPECT_TRUE(StartseiteLadenHttp(0).isEmpty());
}
