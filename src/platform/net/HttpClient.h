#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>

// Network fetches of the program. The program installs the Qt client;
// tests install one that answers from a table, so that they run fast and
// give the same result every time.
struct HttpReply {
    bool ok = false;          // an answer with a 2xx status arrived in time
    int status = 0;           // HTTP status, 0 when none arrived
    QByteArray body;
    QByteArray contentType;   // the Content-Type header as sent
    QString error;            // why it failed (for the log, never shown as is)
};

class HttpFetcher {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    virtual ~HttpFetcher() = default;
    // A GET that waits at most timeoutMs for the whole answer. It never
    // raises: every failure (no connection, a TLS or HTTP error, the time
    // limit) is a reply that is not ok.
    virtual HttpReply get(const QUrl& url, const Headers& headers, int timeoutMs) = 0;
};

HttpFetcher& httpFetcher();
// Installs a fetcher and returns the one it replaces.
std::unique_ptr<HttpFetcher> setHttpFetcher(std::unique_ptr<HttpFetcher> fetcher);

// Synchronous fetches over Qt Network; certificates are always verified.
class QtHttpFetcher : public HttpFetcher {
public:
    HttpReply get(const QUrl& url, const Headers& headers, int timeoutMs) override;
};

// The TLS settings of every connection: the system's certificate
// authorities plus those in the PEM file that the setting
// "TLS/Zertifizierungsstelle" names (a test's own authority). Peers are
// always verified.
QSslConfiguration verifiedTlsConfiguration();
