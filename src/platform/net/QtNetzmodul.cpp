// The network module: requests over Qt Network, each waited for in a local
// event loop. Built as kvr_netz.so; it uses nothing of the program but the
// header it shares with it.

#include "platform/net/Netzmodul.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

using namespace netzmodul;

QList<QPointer<QNetworkAccessManager>>& alleManager()
{
    static QList<QPointer<QNetworkAccessManager>> m;
    return m;
}

// Qt's wait for the end of a manager's network thread returns before that
// thread has let go of what the crypto library keeps for each thread. Were
// the process to end meanwhile, the library's own clean-up at its exit
// would come first and leave the thread's share behind, or free what the
// thread still uses. Linux names the thread after its object name
// ("QNetworkAccessManager thread", cut to 15 characters).
void netzfaedenAbwarten()
{
    const QDeadlineTimer frist(5000);
    for (;;) {
        bool laeuft = false;
        QDirIterator faeden(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (!laeuft && faeden.hasNext()) {
            QFile name(faeden.next() + QStringLiteral("/comm"));
            laeuft = name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM");
        }
        if (!laeuft || frist.hasExpired())
            return;
        QThread::msleep(2);
    }
}

// Runs first when the application object goes, while Qt's TLS back end is
// still there to close the kept-open connections.
void managerEntfernen()
{
    for (const auto& m : alleManager())
        delete m.data();
    alleManager().clear();
    netzfaedenAbwarten();
}

// Peers are always verified.
QSslConfiguration tlsEinstellungen(const QString& stelle)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!stelle.isEmpty())
        c.addCaCertificates(QSslCertificate::fromPath(stelle, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString));
    return c;
}

Netzfehler fehlerart(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::NoError:
        return Netzfehler::Keiner;
    case QNetworkReply::ConnectionRefusedError:
        return Netzfehler::Abgewiesen;
    case QNetworkReply::UnknownNetworkError:
        return Netzfehler::NetzUnbekannt;
    case QNetworkReply::RemoteHostClosedError:
        return Netzfehler::Geschlossen;
    case QNetworkReply::HostNotFoundError:
        return Netzfehler::HostUnbekannt;
    case QNetworkReply::TimeoutError:
        return Netzfehler::Zeitueberschreitung;
    case QNetworkReply::OperationCanceledError:
        return Netzfehler::Abgebrochen;
    case QNetworkReply::TemporaryNetworkFailureError:
        return Netzfehler::Voruebergehend;
    case QNetworkReply::NetworkSessionFailedError:
        return Netzfehler::SitzungGescheitert;
    case QNetworkReply::SslHandshakeFailedError:
        return Netzfehler::Tls;
    default:
        return Netzfehler::Anderer;
    }
}

class QtVerbindung : public Verbindung {
public:
    ~QtVerbindung() override { delete m_manager.data(); }

    void verbindungenSchliessen() override
    {
        if (m_manager)
            m_manager->clearConnectionCache();
    }

    Antwort senden(const Anfrage& anfrage) override
    {
        Antwort antwort;
        QNetworkRequest r(anfrage.url);
        for (const auto& [name, wert] : anfrage.kopf)
            r.setRawHeader(name, wert);
        const bool https = anfrage.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (https)
            r.setSslConfiguration(tlsEinstellungen(anfrage.zertifizierungsstelle));
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       anfrage.umleitungen == Umleitungen::Keine ? QNetworkRequest::ManualRedirectPolicy
                                                                 : QNetworkRequest::NoLessSafeRedirectPolicy);
        if (anfrage.uebertragungsfristMs > 0)
            r.setTransferTimeout(anfrage.uebertragungsfristMs);

        m_laufend = &anfrage;
        QNetworkReply* reply = anfrage.inhalt
                                   ? manager().sendCustomRequest(r, anfrage.methode, *anfrage.inhalt)
                                   : manager().sendCustomRequest(r, anfrage.methode, anfrage.inhaltQuelle);
        reply->setProperty("kvr_angemeldet", false);
        QEventLoop warten;
        QTimer frist;
        frist.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &warten, &QEventLoop::quit);
        QObject::connect(&frist, &QTimer::timeout, &warten, [&] {
            antwort.abgelaufen = true;
            reply->abort();
        });
        // The body is taken as it arrives, so that the reply does not keep a
        // second copy of a large answer.
        QObject::connect(reply, &QNetworkReply::readyRead, &warten, [&] {
            if (!anfrage.ziel) {
                if (antwort.inhalt.isEmpty()) {
                    const qint64 laenge = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                    if (laenge > 0 && laenge < (qint64(1) << 31))
                        antwort.inhalt.reserve(static_cast<qsizetype>(laenge));
                }
                antwort.inhalt += reply->readAll();
                return;
            }
            const QByteArray teil = reply->readAll();
            if (anfrage.ziel->write(teil) != teil.size() && !antwort.schreibfehler) {
                antwort.schreibfehler = true;
                reply->abort();
            }
        });
        if (anfrage.fortschritt)
            QObject::connect(reply, &QNetworkReply::downloadProgress, &warten,
                             [&](qint64 empfangen, qint64 gesamt) { anfrage.fortschritt(empfangen, gesamt); });
        if (anfrage.fristMs > 0)
            frist.start(anfrage.fristMs);
        if (!reply->isFinished())
            warten.exec(QEventLoop::ExcludeUserInputEvents);
        frist.stop();
        m_laufend = nullptr;

        antwort.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        antwort.contentType = reply->rawHeader("Content-Type");
        for (const auto& paar : reply->rawHeaderPairs())
            antwort.kopf << paar;
        antwort.fehler = fehlerart(reply->error());
        if (antwort.fehler != Netzfehler::Keiner)
            antwort.fehlertext = reply->errorString();
        if (anfrage.ziel && !antwort.abgelaufen && !antwort.schreibfehler) {
            const QByteArray rest = reply->readAll();
            if (anfrage.ziel->write(rest) != rest.size())
                antwort.schreibfehler = true;
        } else if (!anfrage.ziel) {
            antwort.inhalt += reply->readAll();
        }
        delete reply;
        return antwort;
    }

private:
    QNetworkAccessManager& manager()
    {
        if (!m_manager) {
            m_manager = new QNetworkAccessManager();
            if (alleManager().isEmpty())
                qAddPostRoutine(managerEntfernen);
            alleManager() << m_manager;
            QObject::connect(m_manager, &QNetworkAccessManager::authenticationRequired,
                             [this](QNetworkReply* reply, QAuthenticator* a) {
                                 // Once per request, to the server, over https only.
                                 const Anfrage* an = m_laufend;
                                 if (!an || an->benutzer.isEmpty() || reply->property("kvr_angemeldet").toBool()
                                     || reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
                                     return;
                                 reply->setProperty("kvr_angemeldet", true);
                                 a->setUser(an->benutzer);
                                 a->setPassword(an->passwort);
                             });
        }
        return *m_manager;
    }

    // Deleted also when the application object goes, before Qt's network
    // back ends do at the end of the run.
    QPointer<QNetworkAccessManager> m_manager;
    const Anfrage* m_laufend = nullptr;
};

class QtModul : public Modul {
public:
    std::unique_ptr<Verbindung> verbindung() override { return std::make_unique<QtVerbindung>(); }
};

} // namespace

extern "C" Q_DECL_EXPORT netzmodul::Modul* kvr_netzmodul()
{
    static QtModul m;
    return &m;
}
