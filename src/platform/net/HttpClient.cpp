#include "platform/net/HttpClient.h"

#include "platform/Settings.h"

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

HttpReply QtHttpFetcher::get(const QUrl& url, const Headers& headers, int timeoutMs)
{
    HttpReply antwort;
    QNetworkAccessManager nam;
    QNetworkRequest anfrage(url);
    for (const auto& [name, wert] : headers)
        anfrage.setRawHeader(name, wert);
    if (url.scheme() == QLatin1String("https"))
        anfrage.setSslConfiguration(verifiedTlsConfiguration());
    // Never from https to http on the way.
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = nam.get(anfrage);
    QEventLoop warten;
    QTimer frist;
    frist.setSingleShot(true);
    bool abgelaufen = false;
    QObject::connect(reply, &QNetworkReply::finished, &warten, &QEventLoop::quit);
    QObject::connect(&frist, &QTimer::timeout, &warten, [&] {
        abgelaufen = true;
        reply->abort();
    });
    frist.start(std::max(timeoutMs, 1));
    if (!reply->isFinished())
        warten.exec(QEventLoop::ExcludeUserInputEvents);
    frist.stop();

    antwort.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    antwort.contentType = reply->rawHeader("Content-Type");
    if (abgelaufen) {
        antwort.error = QStringLiteral("Zeitlimit von %1 ms überschritten").arg(timeoutMs);
    } else if (reply->error() != QNetworkReply::NoError) {
        antwort.error = reply->errorString();
    } else {
        antwort.body = reply->readAll();
        antwort.ok = antwort.status >= 200 && antwort.status < 300;
        if (!antwort.ok)
            antwort.error = QStringLiteral("HTTP-Status %1").arg(antwort.status);
    }
    delete reply;
    return antwort;
}
