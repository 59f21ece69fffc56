// kvr_server: the online-mode server of KVR Kasimo / KVR Lumeno.
//   kvr_server --konfig <datei>                 serves (HTTPS)
//   kvr_server --konfig <datei> <befehl> ...    operator commands (README.md)

#include "Datenbank.h"
#include "Dienst.h"
#include "Faeden.h"
#include "Http.h"
#include "Speicher.h"
#include "Konfiguration.h"
#include "Protokoll.h"
#include "Schema.h"
#include "Verwaltung.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSocketNotifier>
#include <QSslKey>
#include <QTextStream>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace kvr_server_detail {

// SIGTERM and SIGINT reach the event loop through this pipe: the handler
// only writes the signal's number into it (all a signal handler may do),
// the loop reads it and ends the service.
int signalRohr[2] = {-1, -1};

void signalErhalten(int s)
{
    const int fehler = errno;
    const char nummer = static_cast<char>(s);
    // A full pipe holds signals enough already.
    [[maybe_unused]] const ssize_t n = ::write(signalRohr[1], &nummer, 1);
    errno = fehler;
}

bool signaleUmleiten()
{
    if (::pipe2(signalRohr, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction a {};
    a.sa_handler = signalErhalten;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &a, nullptr) == 0 && ::sigaction(SIGINT, &a, nullptr) == 0;
}

// The first signal in the pipe, 0 when none came.
int signalLesen()
{
    int erstes = 0;
    char puffer[64];
    for (ssize_t n; (n = ::read(signalRohr[0], puffer, sizeof puffer)) > 0;)
        if (erstes == 0)
            erstes = puffer[0];
    return erstes;
}

int dienen(const Konfiguration& k)
{
    QTextStream fehler(stderr);
    QFile zertifikat(k.zertifikat);
    QFile schluessel(k.schluessel);
    if (!zertifikat.open(QIODevice::ReadOnly) || !schluessel.open(QIODevice::ReadOnly)) {
        fehler << "Zertifikat oder Schlüssel des Servers lassen sich nicht lesen ([Dienst] Zertifikat, Schluessel).\n";
        return 1;
    }
    const QList<QSslCertificate> kette = QSslCertificate::fromData(zertifikat.readAll(), QSsl::Pem);
    const QByteArray schluesselText = schluessel.readAll();
    QSslKey key(schluesselText, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(schluesselText, QSsl::Rsa, QSsl::Pem);
    if (kette.isEmpty() || key.isNull()) {
        fehler << "Zertifikat oder Schlüssel des Servers sind kein PEM.\n";
        return 1;
    }
    QString datenbank;
    {
        PgVerbindung db(k.datenbank, k.datenbankZeitlimitSekunden * 1000, k.datenbankVerbindungSekunden * 1000);
        const QStringList geaendert =
            schemaEinrichten(db, SchemaFristen::ausZeitlimit(k.datenbankZeitlimitSekunden),
                             [](const QString& text) { protokollEreignis(QStringLiteral("Server"), text); });
        if (!geaendert.isEmpty())
            protokollEreignis(QStringLiteral("Server"), QStringLiteral("Die Tabellen des Servers sind ergänzt: %1.")
                                                            .arg(geaendert.join(QStringLiteral(", "))));
        datenbank = db.beschreibung();
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(kette);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);   // clients prove themselves by HTTP Basic
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    int ergebnis = 0;
    {
        Speicherbudget budget(k.speicherBytes);
        Dienst dienst(k, budget);
        HttpEmpfang empfang(Dienst::httpEinstellungen(k), tls, budget, dienst, k.netzThreads);
        if (!empfang.listen(QHostAddress(k.adresse), k.port)) {
            fehler << hoerFehler(k.adresse, k.port, empfang.serverError(), empfang.errorString(),
                                 QCoreApplication::applicationFilePath())
                   << "\n";
            return 1;
        }
        const QString url = QStringLiteral("https://") + adresseMitPort(k.adresse, k.port);
        QTextStream(stdout) << "kvr_server hört auf " << url << "\n" << Qt::flush;
        protokollEreignis(QStringLiteral("Server"), QStringLiteral("kvr_server hört auf %1 (%2).").arg(url, datenbank));

        // The end: no new connections, every request begun answered, then
        // the loop ends. Bodies and answers still on their way get one
        // window of the body's time limit; after it only the requests the
        // workers serve are waited for. A further signal changes nothing.
        QSocketNotifier signale(signalRohr[0], QSocketNotifier::Read);
        bool endet = false;
        QObject::connect(&signale, &QSocketNotifier::activated, &signale, [&] {
            const int s = signalLesen();
            if (s == 0 || endet)
                return;
            endet = true;
            protokollEreignis(
                QStringLiteral("Server"),
                QStringLiteral("%1 erhalten: der Server beantwortet die Anfragen, die er bearbeitet, und endet.")
                    .arg(s == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
            QTimer::singleShot(std::chrono::seconds(k.koerperSekunden), &empfang, [&] {
                dienst.abweisen();
                empfang.abbrechen();
            });
            empfang.anhalten([] { QCoreApplication::quit(); });
        });
        ergebnis = QCoreApplication::exec();
        // The workers end before the network threads that take their
        // answers, and both before the objects they use.
        dienst.anhalten();
    }
    // The threads have ended; what each kept for itself goes before the
    // process does.
    faedenAbwarten(10000);
    protokollEreignis(QStringLiteral("Server"), QStringLiteral("kvr_server ist beendet."));
    return ergebnis;
}

} // namespace kvr_server_detail

int main(int argc, char* argv[])
{
    // Large buffers (bodies, blobs, answers) go back to the system when
    // freed, instead of staying in the allocator's arenas of each thread.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    QTextStream fehler(stderr);
    if (a.size() < 2 || a[0] != QLatin1String("--konfig")) {
        fehler << "Aufruf: kvr_server --konfig <datei> [befehl ...] (siehe server/README.md)\n";
        return 2;
    }
    try {
        const Konfiguration k = Konfiguration::laden(a[1]);
        a = a.mid(2);
        if (!a.isEmpty())
            return verwaltungAusfuehren(k, a);
        if (!kvr_server_detail::signaleUmleiten()) {
            fehler << "Der Server kann SIGTERM und SIGINT nicht empfangen: " << qt_error_string(errno) << "\n";
            return 1;
        }
        return kvr_server_detail::dienen(k);
    } catch (const AppError& e) {
        fehler << e.text() << "\n";
        return 1;
    }
}
