#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QIODevice;
namespace netzmodul {
class Verbindung;
}

// Network fetches of the program. The program installs the Qt client;
// tests install one that answers from a table, so that they run fast and
// give the same result every time.
// Why a request failed.
enum class HttpFailure {
    None,
    Refused,        // the host refuses the connection (or no server is set up)
    Closed,         // the server closed the connection midway
    HostNotFound,   // the host name cannot be resolved
    Unreachable,    // no route to the host (the network is down)
    Timeout,        // no whole answer within the time limit
    Tls,            // the certificate or the TLS handshake failed
    Status,         // an answer with a status of 400 or more
    Other,
};

struct HttpReply {
    bool ok = false;          // an answer with a 2xx status arrived in time
    int status = 0;           // HTTP status, 0 when none arrived
    QByteArray body;          // also of an error status
    QByteArray contentType;   // the Content-Type header as sent
    QString error;            // why it failed (for the log, never shown as is)
    HttpFailure failure = HttpFailure::None;
    QList<QPair<QByteArray, QByteArray>> headers;   // of the answer

    QByteArray header(const QByteArray& name) const;   // name without regard to case
};

class HttpFetcher {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        Headers headers;
        QByteArray body;
        int timeoutMs = 30000;
        // Downloads: the body goes into this device as it arrives (the
        // reply's body stays empty), and progress reports bytes so far and
        // the expected total (-1 when the server does not say).
        QIODevice* sink = nullptr;
        std::function<void(qint64 received, qint64 total)> progress;
    };

    virtual ~HttpFetcher() = default;
    // A GET that waits at most timeoutMs for the whole answer. It never
    // raises: every failure (no connection, a TLS or HTTP error, the time
    // limit) is a reply that is not ok.
    virtual HttpReply get(const QUrl& url, const Headers& headers, int timeoutMs) = 0;
    // Any request, with the same rules. Fetchers that only answer GETs
    // refuse others as a failure.
    virtual HttpReply send(const Request& request);
    // Drops kept-open connections, so the next request connects anew.
    virtual void resetConnections() {}
};

HttpFetcher& httpFetcher();
// Installs a fetcher and returns the one it replaces.
std::unique_ptr<HttpFetcher> setHttpFetcher(std::unique_ptr<HttpFetcher> fetcher);

// Synchronous fetches over Qt Network, through the network module opened at
// the first request; certificates are always verified. It keeps its
// connections open between requests (one manager for the run).
class QtHttpFetcher : public HttpFetcher {
public:
    QtHttpFetcher();
    ~QtHttpFetcher() override;
    HttpReply get(const QUrl& url, const Headers& headers, int timeoutMs) override;
    HttpReply send(const Request& request) override;
    void resetConnections() override;

private:
    std::unique_ptr<netzmodul::Verbindung> m_verbindung;
    // The authority file the kept connections were verified under.
    QString m_stelle;
};

// The PEM file of certificate authorities that https peers may be signed
// by beside the system's (a test's own authority): the setting
// "TLS/Zertifizierungsstelle". Peers are always verified.
QString zusaetzlicheZertifizierungsstelle();
