#pragma once

#include "ProgramEnvironment.h"
#include "platform/net/HttpClient.h"

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class PgVerbindung;

// The kvr_server of the CTest fixture (kvr_server_fixture.sh), found
// through its umgebung.ini (umgebung()).
struct TestServer {
    QString host;
    quint16 port = 0;
    QString ca;          // the test authority's certificate
    QString konfig;      // the server's configuration file
    QString programm;    // kvr_server
    QString ordner;      // the fixture's folder
    QString skript;      // the fixture's script (kvr_server_fixture.sh)
    QString datenbank;   // libpq connection string of the server's database

    bool vorhanden() const { return port != 0; }
    static const TestServer& get();
    // The fixture's umgebung.ini for this process: the file KVR_SERVER_UMGEBUNG
    // names, else the one of the ctest run that started this test, else the
    // one of a fixture started by hand in kvr_server_test.
    static QString umgebung();

    // "kvr_server --konfig <konfig> <argumente>"; the exit code.
    int befehl(const QStringList& argumente, QString* ausgabe = nullptr) const;
    // A club registered for this test alone, online unless said otherwise.
    qint64 neuerVerein(bool online = true) const;
    // The program's settings for this server in a data folder ("key=value"
    // lines of extra come after, e.g. "[Server]" "Port=1").
    void einstellungenSchreiben(const QString& datenordner, const QStringList& extra = {}) const;
    // A direct connection to the server's database, for checks.
    std::unique_ptr<PgVerbindung> verbinden() const;
};

// The rows of a server table for a club in the order they were written,
// "col=value" joined by "|" ("NULL" for a null).
QStringList serverZeilen(const TestServer& server, qint64 verein, const QString& tabelle, const QString& spalten);

// A cluster of a test's own (kvr_server_fixture.sh cluster), for a test
// that restarts its database; stopped when it goes.
class EigenerCluster {
public:
    explicit EigenerCluster(const TestServer& server);
    ~EigenerCluster();
    EigenerCluster(const EigenerCluster&) = delete;
    EigenerCluster& operator=(const EigenerCluster&) = delete;

    bool laeuft() const { return !m_verbindung.isEmpty(); }
    const QString& verbindung() const { return m_verbindung; }   // libpq connection string
    const QString& ausgabe() const { return m_ausgabe; }
    // pg_ctl restart (fast): every open connection is ended.
    bool neuStarten();
    // pg_ctl stop (fast) and start: the database is away in between.
    bool anhalten();
    bool starten();

private:
    int skript(const QString& befehl);
    QString m_skript;
    QTemporaryDir m_ordner;
    QString m_verbindung;
    QString m_ausgabe;
};

// The test server's settings and the access sheets (compiled into the test)
// in a data folder.
void serverUndZugangsblaetter(const TestServer& server, const QString& datenordner);

// The online forms of the program (key builder, transport, server access,
// online form) for as long as it lives.
struct OnlineFormen {
    OnlineFormen();
    ~OnlineFormen();
    OnlineFormen(const OnlineFormen&) = delete;
    OnlineFormen& operator=(const OnlineFormen&) = delete;
};

// A second kvr_server on the fixture's database, with its own port and,
// where given, its own certificate and session idle time and further lines
// of its configuration ("[Dienst]", "Kopf_Sekunden=1", ...); stopped by its
// process id when it goes. Its port, unless those lines give one, is
// picked anew when another process took it before the server listened.
class EigenerServer {
public:
    EigenerServer(const TestServer& server, const QString& ordner, int leerlaufSekunden,
                  const QString& zertifikat = QString(), const QString& schluessel = QString(),
                  const QStringList& zusatz = {});
    ~EigenerServer();
    EigenerServer(const EigenerServer&) = delete;
    EigenerServer& operator=(const EigenerServer&) = delete;

    bool laeuft() const { return m_laeuft; }
    const QString& ausgabe() const { return m_ausgabe; }
    // What it wrote since the last call (its log), waiting up to wartenMs
    // for the first of it.
    QString weitereAusgabe(int wartenMs = 0);
    // "kvr_server --konfig <its configuration> <argumente>"; the exit code.
    int befehl(const QStringList& argumente, QString* ausgabe = nullptr) const;
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_prozess.processId(); }
    // Whether it has ended (seen once the event loop ran).
    bool beendet() const { return m_prozess.state() == QProcess::NotRunning; }
    void beenden();
    // Ends it the way systemd stops it (SIGTERM), or waits for its end when
    // it ended by itself; keeps its last output and answers its exit code
    // (-1 when it did not end in time or crashed).
    int anhalten();

private:
    void starten();

    QProcess m_prozess;
    QString m_programm;
    QString m_konfig;
    quint16 m_port = 0;
    bool m_laeuft = false;
    QString m_ausgabe;
};

// A club of the server held online on this workstation: its row in vereine
// with the data key, the key handed to the server and the administrator
// written there (under a lock taken and given back for it). AktVereinsnummer
// is the club's afterwards.
void onlineVereinEinrichten(ProgramEnvironment& env, qint64 verein, const QString& datenschluessel,
                            const QString& adminPasswort);

// This program as a workstation of the club: the id file in the data
// folder that names it, and the user it works as.
void arbeitsplatzSein(ProgramEnvironment& env, const QString& kennung, const QString& nutzer);

// A connection name (application_name) for a server of a test's own that
// no other server on this machine uses, a second test run's included: what
// Angehalten stops by it is that server's alone.
QString eindeutigerVerbindungsname();

// Stops the database's processes of a connection name (application_name)
// and lets them go on again when it goes.
class Angehalten {
public:
    Angehalten(const TestServer& server, const QString& name);
    ~Angehalten();
    Angehalten(const Angehalten&) = delete;
    Angehalten& operator=(const Angehalten&) = delete;
    qsizetype anzahl() const { return m_pids.size(); }

private:
    QList<qint64> m_pids;
};

// One workstation of a registered online club: a program environment with a
// club database holding the club's row, the settings of the test server and
// the online forms.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The club's data key is handed to the server (its record is created
    // through the write lock first) and kept locally in vereine.schluessel.
    void datenschluesselHinterlegen(const QString& datenschluessel = QStringLiteral("Abcdefghij1234567890"));
    // The rows of a server table for this club, "col=value" joined by "|".
    QStringList serverZeilen(const QString& tabelle, const QString& spalten);
    // The program's settings and server access name another server (on
    // this loopback port) from now on.
    void serverWechseln(quint16 port);

    const TestServer& server = TestServer::get();
    std::unique_ptr<ProgramEnvironment> env;
    std::unique_ptr<OnlineFormen> formen;
    qint64 verein = 0;
    QString nummer;   // the club number as text
};

// Runs a step (of another workstation, say) right before the request of
// this program that the step's condition names, then passes the request on
// to the fetcher it replaced.
class Einschub : public HttpFetcher {
public:
    using Wann = std::function<bool(const Request&)>;
    HttpReply get(const QUrl& url, const Headers& kopf, int ms) override { return echt->get(url, kopf, ms); }
    HttpReply send(const Request& r) override;
    void resetConnections() override { echt->resetConnections(); }

    // The program reads from the table (its statement, deciphered, names it).
    static Wann liest(const QString& tabelle);
    // The program reads with exactly this statement.
    static Wann liestGenau(const QString& sql);
    // The program's n-th post from now on.
    static Wann post(int n);
    // The program's next request, whatever it is.
    static Wann naechste();

    std::unique_ptr<HttpFetcher> echt;
    QList<QPair<Wann, std::function<void()>>> schritte;

private:
    bool m_drin = false;
};

// An Einschub in place of the program's fetcher for as long as it lives;
// the fetcher it replaced comes back however the test leaves the scope.
class EinschubGesetzt {
public:
    EinschubGesetzt();
    ~EinschubGesetzt();
    EinschubGesetzt(const EinschubGesetzt&) = delete;
    EinschubGesetzt& operator=(const EinschubGesetzt&) = delete;
    Einschub* operator->() const { return m_einschub; }

private:
    Einschub* m_einschub;   // owned by the program's fetcher slot meanwhile
};

// Answers requests of the program in place of the server for as long as it
// lives: each entry answers the first request from then on that its
// condition names (a refusal for a while, a server that is gone); all other
// requests go to the fetcher it replaced. It notes every request.
class Vorgabe {
public:
    using Wann = Einschub::Wann;
    Vorgabe();
    ~Vorgabe();
    Vorgabe(const Vorgabe&) = delete;
    Vorgabe& operator=(const Vorgabe&) = delete;

    // The answer to the next request the condition names; mal entries.
    void dazu(const Wann& wann, const HttpReply& antwort, int mal = 1);
    // From the first request the condition names on (when no entry of dazu
    // answers it), every request is answered so.
    void abDa(const Wann& wann, const HttpReply& antwort);

    // A refusal for a while: the status, the server's text and its
    // Retry-After (none when negative).
    static HttpReply abweisung(int status, const QString& text, int sekunden);
    // The host refuses the connection.
    static HttpReply weg();
    // An answer of the server, or of a proxy in front of it, that fails a
    // request: an error status (the server's own text in its body, or a
    // proxy's page), or a success whose body is no answer.
    static HttpReply fehler(int status, const QByteArray& body);

    // The program's connection test.
    static Wann verbindungstest();
    // The program's post of a memory table's changes.
    static Wann schreibt(const QString& tabelle);

    // "<method> <call>" of each request so far, with " ohne Sitzung" where it
    // carried no session.
    QStringList gesehen() const;

private:
    class Abruf;
    Abruf* m_abruf;
    std::unique_ptr<HttpFetcher> m_echt;
};
