/*
 * Carries the program's HTTP requests through one exchangeable fetcher. The Qt fetcher turns a
 * request into the network module's form, waits for the answer on a connection it keeps between
 * calls, and sorts the outcome into a reply with one failure kind. The module is opened by the
 * first send, and an AppError from opening it becomes a failed reply, so the next request tries
 * again. A change of the certificate authority setting takes effect at the next request.
 */
#include "platform/net/HttpClient.h"

#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/net/Netzmodul.h"

#include <algorithm>

namespace http_client_detail {

std::unique_ptr<HttpFetcher>& current()
{
    static std::unique_ptr<HttpFetcher> f = std::make_unique<QtHttpFetcher>();
    return f;
}

} // namespace http_client_detail

HttpFetcher& httpFetcher()
{
    return *http_client_detail::current();
}

std::unique_ptr<HttpFetcher> setHttpFetcher(std::unique_ptr<HttpFetcher> fetcher)
{
    // The old fetcher passes to the caller. The new one must not be null, since httpFetcher()
    // dereferences it unchecked.
    auto old = std::move(http_client_detail::current());
    http_client_detail::current() = std::move(fetcher);
    return old;
}

QString zusaetzlicheZertifizierungsstelle()
{
    return Settings::value(QStringLiteral("TLS/Zertifizierungsstelle"), QString()).trimmed();
}

QByteArray HttpReply::header(const QByteArray& name) const
{
    for (const auto& [n, wert] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return wert;
    return QByteArray();
}

HttpReply HttpFetcher::send(const Request& request)
{
    // Only what get() can express is passed on; a sink or a progress callback would otherwise be
    // dropped silently.
    if (request.method == "GET" && !request.sink && !request.progress)
        return get(request.url, request.headers, request.timeoutMs);
    HttpReply r;
    r.failure = HttpFailure::Other;
    r.error = QStringLiteral("Diese Art der Anfrage wird nicht unterstützt.");
    return r;
}

QtHttpFetcher::QtHttpFetcher() = default;

// Defined here because the header only declares netzmodul::Verbindung, and deleting it through the
// unique_ptr needs the complete type.
QtHttpFetcher::~QtHttpFetcher() = default;

void QtHttpFetcher::resetConnections()
{
    if (m_verbindung)
        m_verbindung->verbindungenSchliessen();
}

HttpReply QtHttpFetcher::get(const QUrl& url, const Headers& headers, int timeoutMs)
{
    Request r;
    r.url = url;
    r.headers = headers;
    r.timeoutMs = timeoutMs;
    // This class must keep its own send: the inherited one hands plain GETs back to get(), and the
    // two would call each other without end.
    return send(r);
}

HttpReply QtHttpFetcher::send(const Request& request)
{
    using netzmodul::Netzfehler;
    HttpReply antwort;
    if (!m_verbindung) {
        try {
            m_verbindung = netzmodul::modul().verbindung();
        } catch (const AppError& e) {
            antwort.failure = HttpFailure::Other;
            antwort.error = e.text();
            return antwort;
        }
    }
    netzmodul::Anfrage anfrage;
    anfrage.methode = request.method;
    anfrage.url = request.url;
    anfrage.kopf = request.headers;
    if (!request.body.isEmpty() || request.method == "POST")
        anfrage.kopf.append(qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")));
    anfrage.inhalt = request.body;
    anfrage.ziel = request.sink;
    anfrage.fortschritt = request.progress;
    // The module reads 0 as no limit, so a timeout of 0 or less becomes 1 ms instead of an endless
    // wait.
    anfrage.fristMs = std::max(request.timeoutMs, 1);
    // Never from https to http on the way.
    anfrage.umleitungen = netzmodul::Umleitungen::NichtUnsicherer;
    // A connection verified under other trusted authorities is not reused.
    anfrage.zertifizierungsstelle = zusaetzlicheZertifizierungsstelle();
    if (anfrage.zertifizierungsstelle != m_stelle) {
        resetConnections();
        m_stelle = anfrage.zertifizierungsstelle;
    }

    const netzmodul::Antwort a = m_verbindung->senden(anfrage);
    antwort.status = a.status;
    antwort.body = a.inhalt;
    antwort.contentType = a.contentType;
    antwort.headers = a.kopf;
    // The order of these checks matters. The module aborts the transfer on a timeout or a write
    // error, which Qt then reports as a cancelled operation, so the flags must be read before the
    // error code. An HTTP status such as 404 also comes with a Qt error and would otherwise end as
    // Other.
    if (a.abgelaufen) {
        antwort.failure = HttpFailure::Timeout;
        antwort.error = QStringLiteral("Zeitlimit von %1 ms überschritten").arg(request.timeoutMs);
    } else if (a.schreibfehler) {
        // The module sets this flag only when it has a target, so the sink is not null here.
        antwort.failure = HttpFailure::Other;
        antwort.error = QStringLiteral("Die empfangenen Daten lassen sich nicht speichern: %1")
                            .arg(request.sink->errorString());
    } else if (antwort.status >= 400) {
        antwort.failure = HttpFailure::Status;
        antwort.error = QStringLiteral("HTTP-Status %1").arg(antwort.status);
    } else if (a.fehler != Netzfehler::Keiner) {
        antwort.error = a.fehlertext;
        switch (a.fehler) {
        case Netzfehler::Abgewiesen:
            antwort.failure = HttpFailure::Refused;
            break;
        // Qt's catch-all of the socket's errors; in practice the network or
        // the host cannot be reached.
        case Netzfehler::NetzUnbekannt:
            antwort.failure = HttpFailure::Unreachable;
            break;
        case Netzfehler::Geschlossen:
            antwort.failure = HttpFailure::Closed;
            break;
        case Netzfehler::HostUnbekannt:
            antwort.failure = HttpFailure::HostNotFound;
            break;
        case Netzfehler::Zeitueberschreitung:
            antwort.failure = HttpFailure::Timeout;
            break;
        case Netzfehler::Tls:
            antwort.failure = HttpFailure::Tls;
            break;
        default:
            antwort.failure = HttpFailure::Other;
        }
    } else {
        // An answer without a network error can still be outside 2xx: a 304 ends here as a Status
        // failure.
        antwort.ok = antwort.status >= 200 && antwort.status < 300;
        if (!antwort.ok) {
            antwort.failure = HttpFailure::Status;
            antwort.error = QStringLiteral("HTTP-Status %1").arg(antwort.status);
        }
    }
    return antwort;
}
