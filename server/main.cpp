// kvr_server: the online-mode server of KVR Kasimo / KVR Lumeno.
//   kvr_server --konfig <datei>                 serves (HTTPS)
//   kvr_server --konfig <datei> <befehl> ...    operator commands (README.md)

#include "Datenbank.h"
#include "Dienst.h"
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
#include <QSslKey>
#include <QTextStream>
#include <csignal>
#include <malloc.h>

namespace kvr_server_detail {

// The signal that ends the server, for its last lines in the log.
volatile std::sig_atomic_t endeSignal = 0;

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
        schemaEinrichten(db);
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
        ergebnis = QCoreApplication::exec();
        protokollEreignis(QStringLiteral("Server"),
                          QStringLiteral("%1 erhalten: der Server beantwortet die Anfragen, die er bearbeitet, und endet.")
                              .arg(endeSignal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
        // The workers finish before the connections they answer go.
        dienst.anhalten();
    }
    // Its connections and threads are gone only now.
    protokollEreignis(QStringLiteral("Server"), QStringLiteral("kvr_server ist beendet."));
    return ergebnis;
}

void beenden(int s)
{
    endeSignal = s;
    QCoreApplication::quit();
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
        std::signal(SIGTERM, kvr_server_detail::beenden);
        std::signal(SIGINT, kvr_server_detail::beenden);
        return kvr_server_detail::dienen(k);
    } catch (const AppError& e) {
        fehler << e.text() << "\n";
        return 1;
    }
}
