#include "platform/net/HttpClient.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QTimer>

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
    auto old = std::move(http_client_detail::current());
    http_client_detail::current() = std::move(fetcher);
    return old;
}

QSslConfiguration verifiedTlsConfiguration()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString stelle = Settings::value(QStringLiteral("TLS/Zertifizierungsstelle"), QString()).trimmed();
    if (!stelle.isEmpty())
        c.addCaCertificates(QSslCertificate::fromPath(stelle, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString));
    return c;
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
    if (request.method == "GET" && !request.sink && !request.progress)
        return get(request.url, request.headers, request.timeoutMs);
    HttpReply r;
    r.failure = HttpFailure::Other;
    r.error = QStringLiteral("Diese Art der Anfrage wird nicht unterstützt.");
    return r;
}

QtHttpFetcher::QtHttpFetcher() = default;

QtHttpFetcher::~QtHttpFetcher()
{
    delete m_manager.data();
}

namespace http_client_detail {

QList<QPointer<QNetworkAccessManager>>& managers()
{
    static QList<QPointer<QNetworkAccessManager>> m;
    return m;
}

// Runs first when the application object goes, while Qt's TLS back end is
// still there to close the kept-open connections.
void managersEntfernen()
{
    for (const auto& m : managers())
        delete m.data();
    managers().clear();
}

} // namespace http_client_detail

QNetworkAccessManager& QtHttpFetcher::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager();
        if (http_client_detail::managers().isEmpty())
            qAddPostRoutine(http_client_detail::managersEntfernen);
        http_client_detail::managers() << m_manager;
    }
    return *m_manager;
}

void QtHttpFetcher::resetConnections()
{
    if (m_manager)
        m_manager->clearConnectionCache();
}

HttpReply QtHttpFetcher::get(const QUrl& url, const Headers& headers, int timeoutMs)
{
    Request r;
    r.url = url;
    r.headers = headers;
    r.timeoutMs = timeoutMs;
    return send(r);
}

HttpReply QtHttpFetcher::send(const Request& request)
{
    HttpReply antwort;
    QNetworkRequest anfrage(request.url);
    for (const auto& [name, wert] : request.headers)
        anfrage.setRawHeader(name, wert);
    if (request.url.scheme() == QLatin1String("https"))
        anfrage.setSslConfiguration(verifiedTlsConfiguration());
    // A connection verified under other trusted authorities is not reused.
    const QString stelle = Settings::value(QStringLiteral("TLS/Zertifizierungsstelle"), QString()).trimmed();
    if (stelle != m_stelle) {
        resetConnections();
        m_stelle = stelle;
    }
    // Never from https to http on the way.
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!request.body.isEmpty() || request.method == "POST")
        anfrage.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkReply* reply = manager().sendCustomRequest(anfrage, request.method, request.body);
    QEventLoop warten;
    QTimer frist;
    frist.setSingleShot(true);
    bool abgelaufen = false;
    bool schreibfehler = false;
    QObject::connect(reply, &QNetworkReply::finished, &warten, &QEventLoop::quit);
    QObject::connect(&frist, &QTimer::timeout, &warten, [&] {
        abgelaufen = true;
        reply->abort();
    });
    // The body is taken as it arrives, so that the reply does not keep a
    // second copy of a large answer.
    QObject::connect(reply, &QNetworkReply::readyRead, &warten, [&] {
        if (!request.sink) {
            if (antwort.body.isEmpty()) {
                const qint64 laenge = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                if (laenge > 0 && laenge < (qint64(1) << 31))
                    antwort.body.reserve(static_cast<qsizetype>(laenge));
            }
            antwort.body += reply->readAll();
            return;
        }
        const QByteArray teil = reply->readAll();
        if (request.sink->write(teil) != teil.size() && !schreibfehler) {
            schreibfehler = true;
            reply->abort();
        }
    });
    if (request.progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, &warten,
                         [&](qint64 empfangen, qint64 gesamt) { request.progress(empfangen, gesamt); });
    frist.start(std::max(request.timeoutMs, 1));
    if (!reply->isFinished())
        warten.exec(QEventLoop::ExcludeUserInputEvents);
    frist.stop();

    antwort.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    antwort.contentType = reply->rawHeader("Content-Type");
    for (const auto& paar : reply->rawHeaderPairs())
        antwort.headers << paar;
    const QNetworkReply::NetworkError fehler = reply->error();
    if (request.sink && !abgelaufen && !schreibfehler) {
        const QByteArray rest = reply->readAll();
        if (request.sink->write(rest) != rest.size())
            schreibfehler = true;
    } else if (!request.sink) {
        antwort.body += reply->readAll();
    }
    if (abgelaufen) {
        antwort.failure = HttpFailure::Timeout;
        antwort.error = QStringLiteral("Zeitlimit von %1 ms überschritten").arg(request.timeoutMs);
    } else if (schreibfehler) {
        antwort.failure = HttpFailure::Other;
        antwort.error = QStringLiteral("Die empfangenen Daten lassen sich nicht speichern: %1")
                            .arg(request.sink->errorString());
    } else if (antwort.status >= 400) {
        antwort.failure = HttpFailure::Status;
        antwort.error = QStringLiteral("HTTP-Status %1").arg(antwort.status);
    } else if (fehler != QNetworkReply::NoError) {
        antwort.error = reply->errorString();
        switch (fehler) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::UnknownNetworkError:
            antwort.failure = HttpFailure::Refused;
            break;
        case QNetworkReply::RemoteHostClosedError:
            antwort.failure = HttpFailure::Closed;
            break;
        case QNetworkReply::HostNotFoundError:
            antwort.failure = HttpFailure::HostNotFound;
            break;
        case QNetworkReply::TimeoutError:
            antwort.failure = HttpFailure::Timeout;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            antwort.failure = HttpFailure::Tls;
            break;
        default:
            antwort.failure = HttpFailure::Other;
        }
    } else {
        antwort.ok = antwort.status >= 200 && antwort.status < 300;
        if (!antwort.ok) {
            antwort.failure = HttpFailure::Status;
            antwort.error = QStringLiteral("HTTP-Status %1").arg(antwort.status);
        }
    }
    delete reply;
    return antwort;
}
