#pragma once

// A small HTTP/1.1 server over TLS, made for the online-mode server's few
// calls: it reads one request at a time per connection (keep-alive, no
// chunked bodies), gives every phase of a connection a time limit, keeps
// the number of connections per address and in all within bounds, and
// reads a request's body only once the memory budget has room for it.
// What a request means is the Bearbeiter's business; answers may come from
// any thread.

#include "Speicher.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

class QSslSocket;
class HttpVerbindung;

struct HttpAnfrage {
    QByteArray methode;
    QByteArray pfad;            // percent-encoded as normalised by QUrl, without a query
    QByteArray autorisierung;   // the Authorization field
    QByteArray pragma;          // the Pragma fields, joined by ", "
    QByteArray inhalt;
    QHostAddress adresse;
    Speicherbudget::AnteilPtr speicher;   // the body's share, held until the answer is sent
};

struct HttpAntwort {
    using Felder = QList<QPair<QByteArray, QByteArray>>;
    HttpAntwort() = default;
    HttpAntwort(int s, QByteArray d, Felder k = {}, Speicherbudget::AnteilPtr sp = {})
        : status(s), daten(std::move(d)), kopf(std::move(k)), speicher(std::move(sp))
    {
    }

    int status = 200;
    QByteArray daten;
    Felder kopf;                          // further fields (Pragma, Retry-After, ...)
    Speicherbudget::AnteilPtr speicher;   // held until the answer is sent
    // For the log line of a refusal or fault: what it says instead of the
    // answer's own text (a fault's cause, a text without the values it
    // names), and the club when it is known.
    QString protokoll;
    qint64 verein = 0;
};

// The answer of a request; call it once, from any thread.
using HttpAntworter = std::function<void(HttpAntwort)>;

class HttpBearbeiter {
public:
    virtual ~HttpBearbeiter() = default;
    // Called on the server's thread for every whole request.
    virtual void bearbeiten(HttpAnfrage anfrage, HttpAntworter antworten) = 0;
    // The name a request goes by in the log: never its parameters, which
    // may carry secrets.
    virtual QByteArray aufruf(const QByteArray& methode, const QByteArray& pfad) const = 0;
    // The club that a request's credentials name, for the log line of a
    // refusal before the request reached bearbeiten (0: none).
    virtual qint64 verein(const QByteArray& autorisierung) const = 0;
};

struct HttpEinstellungen {
    qint64 inhaltHoechstBytes = 0;
    // The memory a body of n bytes takes until its answer is sent, as a
    // multiple of n (the body, what it deciphers to, what it holds).
    double inhaltFaktor = 2.0;
    int warteschlangeMs = 60000;
    int handschlagMs = 10000;
    int kopfMs = 10000;
    int koerperMs = 30000;
    qint64 mindestrateBytes = 1024;   // per second, within koerperMs
    int leerlaufMs = 60000;
    int jeAdresse = 32;
    int hoechstzahl = 1024;
};

// Accepts connections on its own thread and hands each to one of a few
// network threads (round robin), which do its TLS and HTTP.
class HttpEmpfang : public QTcpServer {
public:
    HttpEmpfang(const HttpEinstellungen& einstellungen, const QSslConfiguration& tls, Speicherbudget& budget,
                HttpBearbeiter& bearbeiter, int netzThreads, QObject* eltern = nullptr);
    ~HttpEmpfang() override;

    const HttpEinstellungen& einstellungen() const { return m_einstellungen; }
    Speicherbudget& budget() { return m_budget; }
    HttpBearbeiter& bearbeiter() { return m_bearbeiter; }

    // The end of the service: no further connection is accepted, idle ones
    // are closed, and each request begun is read and answered, its
    // connection closing after the answer. fertig is called on this
    // object's thread once no connection is left.
    void anhalten(std::function<void()> fertig);
    // What anhalten still waits for, but the requests the workers serve,
    // ends now: a request still coming in is refused (503), an answer still
    // going out is cut off, and one answered from now on has a few seconds.
    void abbrechen();

protected:
    void incomingConnection(qintptr deskriptor) override;

private:
    friend class HttpVerbindung;
    struct Netz;
    void abgemeldet(const QHostAddress& adresse);
    // Tells each connection, on its own thread, that the service ends.
    void ausklingen(bool hart);

    HttpEinstellungen m_einstellungen;
    QSslConfiguration m_tls;
    Speicherbudget& m_budget;
    HttpBearbeiter& m_bearbeiter;
    std::vector<std::unique_ptr<Netz>> m_netze;
    std::size_t m_naechstes = 0;
    QHash<QHostAddress, int> m_jeAdresse;   // on this object's thread only
    int m_gesamt = 0;
    bool m_endet = false;
    std::function<void()> m_fertig;   // once the last connection is gone
};

// The reason phrase of a status.
QByteArray httpStatusText(int status);

// Every 429 and 503 tells the client when to try again (Retry-After); a
// 503 that names no time of its own asks for this many seconds.
constexpr int kNochmalNachSekunden = 60;

// The text of a request refused because the server is being stopped: it
// was not carried out. post: the request would have stored something.
QString beendetText(bool post);

// "address:port" as in a URL ("[::1]:443" for an IPv6 address).
QString adresseMitPort(const QString& adresse, quint16 port);

// Why the server cannot listen on adresse:port, as one sentence for its
// operator: the socket's error (with the system's own words where no
// sentence of ours fits) and, for a port below 1024, how the program gets
// the right to it (programm: its path, for setcap).
QString hoerFehler(const QString& adresse, quint16 port, QAbstractSocket::SocketError fehler,
                   const QString& systemText, const QString& programm);
