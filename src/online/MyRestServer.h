#pragma once

// The one REST connection of the program to the online-mode server, with its
// pool of hosts, the connection test, the move to another host and the German
// texts of connection failures.

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// One pool entry.
struct TMyHost {
    QString Host;
    int Port = 443;
    QString Protocol = QStringLiteral("https");
};

// Why a request got no answer at all: the server's host refused or closed
// the connection (it is reachable, but its server does not answer: being
// stopped, restarted or maintained), or the host could not be reached (no
// name, no route, no answer in time: the internet access).
enum class ServerAusfall { Keiner, ServerAntwortetNicht, NetzFehlt };
ServerAusfall ServerAusfallArt(HttpFailure failure);
// The German sentence for a request without answer; empty for Keiner.
QString ServerAusfallText(ServerAusfall ausfall);

// The REST connection: where it goes, with which credentials, and the
// server's session id. Requests go through the program's HTTP fetcher
// (TLS verified); only https is spoken.
class TDSRestConnection {
public:
    QString Host = QStringLiteral("localhost");
    int Port = 443;
    QString Protocol = QStringLiteral("https");
    QString UserName;
    QString Password;
    QString ProxyHost;
    int ProxyPort = 0;
    QString ProxyUsername;
    QString ProxyPassword;
    QByteArray SessionID;
    QByteArray Connection;     // the HTTP Connection header of the requests, when set
    int ZeitlimitMs = 120000;  // per request
    // A request that the server turns away for a while (429, 503) is sent
    // again after the wait its answer names, at most WartenHoechstVersuche
    // times and while the waits stay within WartenHoechstSekunden; the
    // processing-status list shows the wait.
    bool WartenAufServer = true;
    int WartenHoechstVersuche = 5;
    int WartenHoechstSekunden = 300;
    // How the last request failed without an answer (Keiner when it got one).
    ServerAusfall LetzterAusfall = ServerAusfall::Keiner;
    // The HTTP status of the last request's answer (0 when none came).
    int LetzterStatus = 0;

    // One request to the path (already percent-encoded). The reply's session
    // id is taken over; a failure is a reply that is not ok. A refusal for
    // a while is waited out and the request sent again (WartenAufServer).
    HttpReply Execute(const QByteArray& method, const QByteArray& path, const QByteArray& body = {});
    // The connection test (GET of the platform name). Raises AppError with
    // the failure's text when it does not answer 200.
    void TestConnection();
    // Drops kept-open connections.
    void ResetHttp();

    // The failure's text of a reply: the Windows internet error number of a
    // connection failure ("12029 ...", "12030 ...", "12007 ...") or the
    // server's own text.
    static QString FehlerText(const HttpReply& reply);
};

// A request the server turned away for a while, with its own German text:
// 429 (too many failed logins, wait) or 503 (busy, stopping, or its database
// does not answer). Every request that meets one (after the waits it was
// sent again for) keeps it here until it is taken; so does one whose
// repetition then found no server at all.
struct ServerAbweisung {
    int status = 0;   // 0: none
    QString text;
    // No answer at all (the server or the network went away); kept only
    // for a collector that asks for it.
    bool unerreichbar = false;
    ServerAusfall ausfall = ServerAusfall::Keiner;
    // An answer that failed the request without saying anything about the
    // club's data: a fault of the server or of a proxy in front of it (an
    // error status other than the refusals for a while: 500, 502, 504), or
    // an answer that cannot be read; status is the answer's. Kept only for
    // a collector that asks for it. fehlergrund: what the answer said, or
    // why it cannot be read (empty where it said nothing).
    bool fehler = false;
    QString fehlergrund = QString();
};
const ServerAbweisung& LetzteServerAbweisung();
// The one kept, which is then forgotten.
ServerAbweisung ServerAbweisungNehmen();
// Replaces the one kept: a step that tells the refusal in its own words
// (with what it means for that step) leaves them for the collector's caller.
void ServerAbweisungErsetzen(const ServerAbweisung& abweisung);
// Keeps an error answer (status and what it said, or why it cannot be read)
// where a collector asks for errors and nothing is kept yet: the first
// failure of a step is its cause.
void ServerFehlerSammeln(int status, const QString& grund);
// The sentence for an error answer kept, naming what the server answered
// so (in the accusative: "die Prüfung der Schreibrechte", "die Anfrage"),
// with its status and what it said.
QString ServerFehlerText(const ServerAbweisung& abweisung, const QString& was);

// While one lives, a refusal for a while is the caller's to tell, once and in
// the server's words: the transport shows no message of its own then, and
// the steps of the caller skip theirs (ServerAbweisungGesammelt). With
// unerreichbar, a server that does not answer at all is collected the same
// way (the first failure of a request), for a caller that tells that once
// for all its steps; with fehler, so is an error answer
// (ServerAbweisung::fehler): none of them is a verdict on the club, its lock
// or its data. What is kept is what came since it began: one that came
// before it is forgotten, or, where a caller collects already, kept aside
// for the caller, who holds it again once this one ends without leaving one
// of its own. So what a step collects explains only that step's result, and
// only where the result itself is unknown ("Fehler"): an answer of the
// server that the lock is free or another's is its verdict whatever was
// collected on the way.
class ServerAbweisungenSammeln {
public:
    explicit ServerAbweisungenSammeln(bool unerreichbar = false, bool fehler = false);
    ~ServerAbweisungenSammeln();
    ServerAbweisungenSammeln(const ServerAbweisungenSammeln&) = delete;
    ServerAbweisungenSammeln& operator=(const ServerAbweisungenSammeln&) = delete;

    // Whether a collector of the caller lived already: the caller then
    // tells what this one collects.
    bool aufruferSammelt() const { return m_aufruferSammelt; }
    // For a step that collects refusals itself: true when one came since it
    // began. It is shown here, once, unless a collector of the step's
    // caller collects its kind (a missing answer, an error answer) as well
    // and tells it.
    bool gemeldet() const;

private:
    bool m_unerreichbar;
    bool m_fehler;
    bool m_aufruferSammelt;
    bool m_aufruferUnerreichbar;
    bool m_aufruferFehler;
    ServerAbweisung m_aufruferHielt;
};
// True while refusals are collected and one has come.
bool ServerAbweisungGesammelt();

// For a step that goes on whatever the server answers it (a note in the
// server's history): what its requests meet is no failure of the step it
// serves, so the collector is left as the step found it.
class ServerAbweisungenUebergehen {
public:
    ServerAbweisungenUebergehen();
    ~ServerAbweisungenUebergehen();
    ServerAbweisungenUebergehen(const ServerAbweisungenUebergehen&) = delete;
    ServerAbweisungenUebergehen& operator=(const ServerAbweisungenUebergehen&) = delete;

private:
    ServerAbweisung m_vorher;
};

class TMyRestServer {
public:
    TMyRestServer();
    ~TMyRestServer();
    TMyRestServer(const TMyRestServer&) = delete;
    TMyRestServer& operator=(const TMyRestServer&) = delete;

    void setUserName(const QString& name);
    void setPassword(const QString& password);
    void addConnection(const QString& host, int port, const QString& protocol = QString());
    // Tests the connection; true when requests can be made. A failure after
    // moving to another host raises AppError.
    bool Connected();
    void setErrorMessage(const QString& text);
    TDSRestConnection& getRestCon() { return m_restCon; }
    int CountPool() const { return static_cast<int>(m_pool.size()); }
    void ProxySettings(const QString& host, const QString& port, const QString& user, const QString& password);
    void CloneConnectionSettings(const TMyRestServer& other);
    void SetPossibleHosts() {}
    // Empty: the platform's own certificate check decides (it verifies).
    void ValidateCertificate() {}

    const QString& userName() const { return m_userName; }
    const QString& errorText() const { return m_errorText; }
    bool showErrors() const { return m_showErrors; }
    void setShowErrors(bool on) { m_showErrors = on; }
    bool credentialsRequired() const { return m_credentialsRequired; }
    void setCredentialsRequired(bool on) { m_credentialsRequired = on; }
    bool connected() const { return m_connected; }

private:
    void failed(const QString& failure);

    QString m_errorText;
    bool m_showErrors = true;
    QString m_userName;
    QString m_password;
    bool m_credentialsRequired = true;
    TDSRestConnection m_restCon;
    bool m_connected = false;
    QList<TMyHost> m_pool;
};
