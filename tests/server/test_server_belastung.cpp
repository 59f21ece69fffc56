// The server under load and abuse, each test against a kvr_server of its
// own with short limits: bodies over the limit, connections that stall,
// bodies waiting for memory, floods of failed logins, a database that
// stops answering, and malformed requests.

#include "OnlineFixture.h"
#include "RohHttp.h"
#include "TestServers.h"

#include "Datenbank.h"
#include "Dienst.h"
#include "Drossel.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/Settings.h"
#include "platform/sql/MemTable.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

class Belastung : public OnlineTest {
protected:
    // A server of this test's own, with the given lines added to its
    // configuration; the program's settings name it.
    void starten(const QStringList& zusatz)
    {
        m_name = eindeutigerVerbindungsname();
        QStringList alles = zusatz;
        alles << QStringLiteral("[Datenbank]")
              << QStringLiteral("Verbindung=%1 application_name=%2").arg(server.datenbank, m_name);
        eigener = std::make_unique<EigenerServer>(server, ordner.path(), 600, QString(), QString(), alles);
        ASSERT_TRUE(eigener->laeuft()) << eigener->ausgabe().toStdString();
        serverWechseln(eigener->port());
    }
    Roh roh() { return Roh(eigener->port(), server.ca); }
    bool sperreLesen(MemTable& m)
    {
        m.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer from online_vereine_xq where "
                                "vereinsnummer = ")
                 + nummer);
        return DServer->apiGetDataMT(m, QStringLiteral("KVR_KS3"), true);
    }
    const QStringList& meldungen() { return env->messages().messagesShown; }

    QTemporaryDir ordner;
    std::unique_ptr<EigenerServer> eigener;
    QString m_name;   // the application name of its database connections
};

TEST_F(Belastung, EinZuGrosserInhaltWirdAbgelehntBevorErGelesenWird)
{
    starten({QStringLiteral("[Dienst]"), QStringLiteral("Anfrage_Hoechstgroesse_MiB=1")});
    // A gigabyte announced and not one byte of it sent: the answer comes all the same.
    Roh r = roh();
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("POST", kPost, zugang(nummer) + "Content-Length: 1073741824\r\n"));
    const Roh::Antwort a = r.lesen();
    EXPECT_EQ(a.status, 413) << a.kopf.toStdString();
    EXPECT_TRUE(a.daten.contains("höchstens 1 MiB")) << a.daten.toStdString();
    EXPECT_TRUE(r.geschlossen());

    // The program shows the text and keeps its change.
    datenschluesselHinterlegen();
    MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
    m.setSql(QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + nummer
             + QStringLiteral(" and version = 1"));
    ASSERT_TRUE(DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), false));
    m.append();
    m.setValue(QStringLiteral("vereinsnummer"), verein);
    m.setValue(QStringLiteral("vereinsstamm"), 0);
    m.setValue(QStringLiteral("version"), 1);
    m.setValue(QStringLiteral("art_buchungen_spender"), 2);
    m.setValue(QStringLiteral("daten"), QByteArray(2 * 1024 * 1024, 'x'));
    EXPECT_FALSE(DServer->apiPostDataMT(m, QStringLiteral("KVR_KS1"), QString(), false));
    EXPECT_TRUE(meldungen().last().contains(QStringLiteral("höchstens 1 MiB"))) << meldungen().join('|').toStdString();
    EXPECT_TRUE(m.hasChanges());
    EXPECT_TRUE(serverZeilen(QStringLiteral("online_datenbestand_xq"), QStringLiteral("version")).isEmpty());
}

TEST_F(Belastung, StockendeVerbindungenWerdenNachIhrerFristGeschlossen)
{
    starten({QStringLiteral("[Dienst]"), QStringLiteral("Kopf_Sekunden=1"), QStringLiteral("Koerper_Sekunden=1"),
             QStringLiteral("Mindestrate_KiB=1")});
    const struct {
        const char* fall;
        QByteArray senden;
        int status;   // 0: closed without an answer
    } faelle[] = {
        {"ohne Anfrage", QByteArray(), 0},
        {"Kopf ohne Ende", "GET " + kTest + " HTTP/1.1\r\nHost: 127.0.0.1\r\n", 408},
        {"Inhalt stockt", anfrage("POST", kPost, "Content-Length: 100000\r\n", QByteArray(10, '{')), 408},
    };
    for (const auto& f : faelle) {
        Roh r = roh();
        ASSERT_TRUE(r.verbunden()) << f.fall;
        if (!f.senden.isEmpty())
            r.senden(f.senden);
        EXPECT_TRUE(r.geschlossen()) << f.fall;
        EXPECT_EQ(r.lesen().status, f.status) << f.fall;
    }
}

TEST_F(Belastung, EinGrosserInhaltWartetAufSpeicherKleineAnfragenNicht)
{
    starten({QStringLiteral("[Dienst]"), QStringLiteral("Anfrage_Hoechstgroesse_MiB=8"),
             QStringLiteral("Speicher_MiB=16"), QStringLiteral("Warteschlange_Sekunden=1")});
    const QByteArray sieben = "Content-Length: " + QByteArray::number(7 * 1024 * 1024) + "\r\n";
    // The first body holds its memory while it comes in slowly ...
    Roh erster = roh();
    ASSERT_TRUE(erster.verbunden());
    erster.senden(anfrage("POST", kPost, sieben, "{"));
    // ... the second one waits for it in vain and hears so.
    Roh zweiter = roh();
    ASSERT_TRUE(zweiter.verbunden());
    zweiter.senden(anfrage("POST", kPost, sieben));
    const Roh::Antwort a = zweiter.lesen();
    EXPECT_EQ(a.status, 503) << a.kopf.toStdString();
    EXPECT_TRUE(a.daten.contains("ausgelastet")) << a.daten.toStdString();
    EXPECT_EQ(feld(a, "Retry-After"), "60") << a.kopf.toStdString();
    // The write lock's small requests go on meanwhile.
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
}

TEST_F(Belastung, FehlgeschlageneAnmeldungenWerdenGebremstAndereVereineNicht)
{
    starten({QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=2"),
             QStringLiteral("Sperre_Hoechst_Sekunden=60")});
    // This club's workstation holds a session before the flood begins.
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();

    const qint64 anderer = server.neuerVerein();
    ASSERT_NE(anderer, 0);
    Roh r = roh();
    ASSERT_TRUE(r.verbunden());
    QList<int> status;
    Roh::Antwort a;
    for (int i = 0; i < 8 && (status.isEmpty() || status.last() != 429); ++i) {
        r.senden(anfrage("GET", kTest, zugang(QString::number(anderer), QStringLiteral("falsch"))));
        a = r.lesen();
        status << a.status;
    }
    ASSERT_EQ(status.last(), 429) << status.size();
    EXPECT_EQ(status.first(), 401);
    // The header says the wait that the text names.
    const QByteArray warten = feld(a, "Retry-After");
    EXPECT_GT(warten.toInt(), 0) << a.kopf.toStdString();
    EXPECT_TRUE(a.daten.contains("Sie es in " + warten + " Sekunde")) << a.daten.toStdString();
    EXPECT_TRUE(a.daten.contains("Zu viele fehlgeschlagene Anmeldungen")) << a.daten.toStdString();
    // The refusal came after the wait: the right password is let in now.
    r.senden(anfrage("GET", kTest, zugang(QString::number(anderer))));
    EXPECT_EQ(r.lesen().status, 200);

    // The other club's session is served all the while.
    EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
    EXPECT_TRUE(DServer->RestServer().Connected());
}

// Wrong logins for a club from one computer: only that computer waits.
// Anyone can derive a club's login from its number, so a wait for the club
// would lock it out for anyone who knows the number.
TEST_F(Belastung, FalscheAnmeldungenFuerEinenVereinBremsenNurDieAdresseDieSieSendet)
{
    starten({QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=2"),
             QStringLiteral("Sperre_Hoechst_Sekunden=60")});
    datenschluesselHinterlegen();
    // The workstation (127.0.0.1) holds a session, and so does the computer
    // that will send the wrong logins.
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
    const QString flutend = QStringLiteral("127.0.0.2");
    Roh mitSitzung(eigener->port(), server.ca, flutend);
    ASSERT_TRUE(mitSitzung.verbunden());
    // The user name is enciphered afresh for each login: a session's
    // requests carry the credentials it was opened with, as the program's do.
    const QByteArray sitzungsZugang = zugang(nummer);
    mitSitzung.senden(anfrage("GET", kTest, sitzungsZugang));
    const QByteArray sitzung = sitzungAus(mitSitzung.lesen());
    ASSERT_FALSE(sitzung.isEmpty());

    // Wrong logins for the club until the wait they earn outlasts the
    // server's delay of its answer (5 s).
    Roh flut(eigener->port(), server.ca, flutend);
    ASSERT_TRUE(flut.verbunden());
    QList<int> status;
    for (int i = 0; i < 12 && status.count(401) < 5; ++i) {
        flut.senden(anfrage("GET", kTest, zugang(nummer, QStringLiteral("falsch"))));
        status << flut.lesen().status;
    }
    ASSERT_EQ(status.count(401), 5) << status.size();

    // Logins with the right password, right after the flood.
    const struct {
        const char* fall;
        QString von;
        int status;
    } anmeldungen[] = {
        {"ein Rechner, der keine falsche sandte", QStringLiteral("127.0.0.3"), 200},
        {"der Rechner, der die falschen sandte", flutend, 429},
    };
    for (const auto& a : anmeldungen) {
        Roh r(eigener->port(), server.ca, a.von);
        ASSERT_TRUE(r.verbunden()) << a.fall;
        r.senden(anfrage("GET", kTest, zugang(nummer)));
        const Roh::Antwort antwort = r.lesen();
        EXPECT_EQ(antwort.status, a.status) << a.fall << ": " << antwort.daten.toStdString();
        EXPECT_EQ(feld(antwort, "Retry-After").toInt() > 0, a.status == 429) << a.fall << antwort.kopf.toStdString();
        EXPECT_EQ(sitzungAus(antwort).isEmpty(), a.status != 200) << a.fall;
    }

    // Sessions go on: the flooding computer's own, and the workstation's
    // connection test, read and lock write; a new login of the workstation
    // is let in.
    mitSitzung.senden(anfrage("GET", kTest, sitzungsZugang + "Pragma: dssession=" + sitzung + "\r\n"));
    EXPECT_EQ(mitSitzung.lesen().status, 200);
    EXPECT_TRUE(DServer->RestServer().Connected()) << meldungen().join('|').toStdString();
    EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
    EXPECT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"))
        << meldungen().join('|').toStdString();
    delete DServer;
    DServer = new TDServer();
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    EXPECT_TRUE(DServer->RestServer().Connected()) << meldungen().join('|').toStdString();
}

// A burst of wrong logins sent at once on many connections from one
// address: an attempt counts from its start, so no more password checks
// fail than the free failures before the address waits. A right login from
// another address is checked meanwhile; one from the flooding address gets
// in once the wait is over.
TEST_F(Belastung, EineSalveFalscherAnmeldungenPrueftNichtMehrAlsDieFreienFehlversuche)
{
    constexpr int kFrei = 2;
    starten({QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=%1").arg(kFrei),
             QStringLiteral("Sperre_Hoechst_Sekunden=60")});
    const QString flutend = QStringLiteral("127.0.0.2");
    std::vector<std::unique_ptr<Roh>> salve;
    QList<Roh*> alle;
    for (int i = 0; i < 24; ++i) {
        salve.push_back(std::make_unique<Roh>(eigener->port(), server.ca, flutend));
        ASSERT_TRUE(salve.back()->verbunden()) << i;
        alle << salve.back().get();
    }
    Roh andere(eigener->port(), server.ca, QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(andere.verbunden());
    alle << &andere;

    for (auto& r : salve)
        r->senden(anfrage("GET", kTest, zugang(nummer, QStringLiteral("falsch"))));
    andere.senden(anfrage("GET", kTest, zugang(nummer)));
    const auto antworten = Roh::inReihenfolge(alle);
    ASSERT_EQ(antworten.size(), alle.size());
    QList<int> status;
    for (const auto& [i, a] : antworten) {
        if (i == alle.size() - 1) {
            EXPECT_EQ(a.status, 200) << a.daten.toStdString();
            EXPECT_TRUE(feld(a, "Retry-After").isEmpty()) << a.kopf.toStdString();
            continue;
        }
        status << a.status;
        EXPECT_TRUE(a.status == 401 || a.status == 429) << a.status << a.daten.toStdString();
        EXPECT_EQ(feld(a, "Retry-After").toInt() > 0, a.status == 429) << a.kopf.toStdString();
    }
    EXPECT_EQ(status.indexOf(429), kFrei) << status.size();

    // The refusals came after the wait: the right password gets in.
    Roh::Antwort a;
    for (int i = 0; i < 3; ++i) {
        salve.front()->senden(anfrage("GET", kTest, zugang(nummer)));
        a = salve.front()->lesen();
        if (a.status != 429)
            break;
    }
    EXPECT_EQ(a.status, 200) << a.daten.toStdString();
}

// Failures counted per address: another address never waits for them, and
// its successful login leaves them standing.
TEST(GebremsteAnmeldung, NurDieAdresseMitFehlversuchenWartet)
{
    const QHostAddress flutend(QStringLiteral("192.0.2.1"));
    const QHostAddress andere(QStringLiteral("192.0.2.2"));
    const struct {
        int fehlversuche;
        int warten;   // seconds for the flooding address afterwards
    } faelle[] = {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 8}, {6, 16}, {12, 60}};
    for (const auto& f : faelle) {
        Drossel e(2, 60);
        for (int i = 0; i < f.fehlversuche; ++i) {
            e.begonnen(flutend);
            e.fehlschlag(flutend, 1000);
        }
        EXPECT_EQ(e.wartezeit(flutend, 1000), f.warten) << f.fehlversuche;
        EXPECT_EQ(e.wartezeit(andere, 1000), 0) << f.fehlversuche;
        e.begonnen(andere);
        e.erfolg(andere);
        EXPECT_EQ(e.wartezeit(flutend, 1000), f.warten) << f.fehlversuche;
    }
}

// A check counts from its start: while checks run, no more start than the
// free failures left allow, and after a wait one at a time. Its end gives
// its place back; a success also clears the failures.
TEST(GebremsteAnmeldung, LaufendePruefungenZaehlenAlsFehlversuche)
{
    const QHostAddress a(QStringLiteral("192.0.2.1"));
    enum Schritt { Beginn, Fehler, Erfolg, Abbruch };
    const struct {
        Schritt schritt;
        qint64 jetzt;
        bool platz;   // afterwards
        int warten;
    } schritte[] = {
        {Beginn, 0, true, 0},     {Beginn, 0, false, 0},    // the two free failures in flight
        {Fehler, 0, false, 0},    {Fehler, 0, true, 1},     // the second brings the wait
        {Beginn, 1000, false, 0}, {Fehler, 1000, true, 2},  // after it, one check alone
        {Beginn, 3000, false, 0}, {Abbruch, 3000, true, 0}, // undecided: its place is free again
        {Beginn, 3000, false, 0}, {Erfolg, 3000, true, 0},  // the failures are cleared
        {Beginn, 3000, true, 0},  {Beginn, 3000, false, 0}, {Erfolg, 3000, true, 0},
    };
    Drossel d(2, 60);
    int nr = 0;
    for (const auto& s : schritte) {
        switch (s.schritt) {
        case Beginn: d.begonnen(a); break;
        case Fehler: d.fehlschlag(a, s.jetzt); break;
        case Erfolg: d.erfolg(a); break;
        case Abbruch: d.abgebrochen(a); break;
        }
        EXPECT_EQ(d.platz(a), s.platz) << nr;
        EXPECT_EQ(d.wartezeit(a, s.jetzt), s.warten) << nr;
        ++nr;
    }
}

TEST(GebremsteAnmeldung, DieWartezeitStehtInEinzahlOderMehrzahl)
{
    const struct {
        int sekunden;
        const char* text;
    } faelle[] = {
        {1, "Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 1 Sekunde erneut."},
        {2, "Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 2 Sekunden erneut."},
        {60, "Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 60 Sekunden erneut."},
        {300, "Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 300 Sekunden erneut."},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Dienst::gebremstText(f.sekunden), QString::fromUtf8(f.text));
}

TEST_F(Belastung, EineStehendeDatenbankGibt503UndDerVerbindungstestGehtWeiter)
{
    starten({QStringLiteral("[Dienst]"), QStringLiteral("Arbeiter=1"), QStringLiteral("Anmelde_Arbeiter=1"),
             QStringLiteral("[Datenbank]"), QStringLiteral("Zeitlimit_Sekunden=1")});
    // The server's answer is what counts here: the program's own waits and
    // repetitions would outlast the halt.
    DServer->RestServer().getRestCon().WartenAufServer = false;
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
    {
        Angehalten halt(server, m_name);
        ASSERT_GE(halt.anzahl(), 1);
        EXPECT_FALSE(sperreLesen(m));
        EXPECT_EQ(meldungen().last(), QStringLiteral("Die Datenbank des Servers antwortet gerade nicht. Bitte "
                                                      "versuchen Sie es in einigen Minuten erneut."));
        // The connection test needs no database and is answered.
        EXPECT_TRUE(DServer->RestServer().Connected()) << meldungen().join('|').toStdString();
    }
    // Once the database answers again, so does the server.
    EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
}

// Requests over the limits, sent whole before the answer is read, as many
// clients do, at once or slowly: an 8 MiB path (a header far over its
// limit) and a body over the largest one. The server reads on while the
// client sends, so that the client gets the refusal's status, and closes
// the connection afterwards.
TEST_F(Belastung, EineZuGrosseAnfrageBekommtIhrenStatusAuchWennSieGanzGesendetWird)
{
    starten({QStringLiteral("[Dienst]"), QStringLiteral("Anfrage_Hoechstgroesse_MiB=1")});
    const QByteArray pfad = anfrage("GET", kTest + '/' + QByteArray(8 * 1024 * 1024, 'a'));
    const QByteArray inhalt = QByteArray(6 * 1024 * 1024, '{');
    const QByteArray post =
        anfrage("POST", kPost, zugang(nummer) + "Content-Length: " + QByteArray::number(inhalt.size()) + "\r\n", inhalt);
    const QByteArray zuLang = "Die Kopfzeilen der Anfrage sind zu lang.";
    const struct {
        const char* fall;
        const QByteArray& senden;
        int status;
        QByteArray text;
        qint64 stueck;
        int ms;
        bool bisGeschlossen;   // else the client closes, as told, once it has the answer
    } faelle[] = {
        {"Pfad auf einmal", pfad, 431, zuLang, pfad.size(), 0, false},
        {"Pfad langsam", pfad, 431, zuLang, 256 * 1024, 20, false},
        // The body's end is known: the server closes once it is there.
        {"Inhalt auf einmal", post, 413, "höchstens 1 MiB", post.size(), 0, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        Roh r = roh();
        ASSERT_TRUE(r.verbunden());
        EXPECT_TRUE(r.langsamSenden(f.senden, f.stueck, f.ms)) << "Die Verbindung endete, bevor die Anfrage gesendet war.";
        const Roh::Antwort a = r.lesen();
        EXPECT_EQ(a.status, f.status) << a.kopf.toStdString();
        EXPECT_TRUE(a.daten.contains(f.text)) << a.daten.toStdString();
        EXPECT_EQ(feld(a, "Connection"), "close") << a.kopf.toStdString();
        if (f.bisGeschlossen) {
            EXPECT_TRUE(r.geschlossen());
        }
    }
}

TEST_F(Belastung, FehlerhafteAnfragenBekommenIhrenStatusUndDenText)
{
    starten({});
    const struct {
        QByteArray senden;
        int status;
    } faelle[] = {
        {anfrage("POST", kPost, "Content-Length: 5\r\nContent-Length: 6\r\n", "hallo"), 400},
        {anfrage("POST", kPost, "Content-Length: -5\r\n"), 400},
        {anfrage("POST", kPost, "Transfer-Encoding: chunked\r\n"), 501},
        {anfrage("POST", kPost), 411},
        {anfrage("PUT", kPost), 405},
        {anfrage("GET", kPost), 405},
        {anfrage("GET", "/datasnap/rest/TFunctions/gibtEsNicht"), 404},
        {anfrage("GET", kTest, "Content-Length: 3\r\n", "abc"), 400},
        {"GET " + kTest + " HTTP/1.1\r\n\r\n", 400},
        {"GET " + kTest + " HTTP/2.0\r\nHost: x\r\n\r\n", 505},
        {"GET " + kTest + " HTTP/1.1\r\nHost: x\r\n Folded: y\r\n\r\n", 400},
        {anfrage("GET", kTest, "X: " + QByteArray(70000, 'x') + "\r\n"), 431},
        {anfrage("GET", kTest, "Expect: 42-wunder\r\n"), 417},
        {anfrage("GET", kTest), 401},
        {anfrage("POST", kPost, zugang(nummer) + "Content-Length: 7\r\n", "kein{js"), 400},
        {anfrage("POST", kPost, zugang(nummer) + "Content-Length: 2\r\n", "{}"), 400},
    };
    for (const auto& f : faelle) {
        Roh r = roh();
        ASSERT_TRUE(r.verbunden());
        r.senden(f.senden);
        const Roh::Antwort a = r.lesen();
        EXPECT_EQ(a.status, f.status) << f.senden.left(120).toStdString();
        // The body keeps the text the program shows, an error or a post's result.
        EXPECT_TRUE(a.daten.startsWith("{\"error\":\"") || a.daten.startsWith("{\"result\":[\""))
            << a.daten.toStdString();
    }
}

} // namespace
