#pragma once

// The program's requests over Qt Network. They live in a module of their
// own beside the executables (kvr_netz.so), opened at the first request:
// Qt Network and the Kerberos libraries it draws in are then not loaded at
// every start. This header is all the program and the module share; it
// names Qt Core types only.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace netzmodul {

// How a request failed below HTTP, as far as the callers tell it apart.
enum class Netzfehler {
    Keiner,
    Abgewiesen,         // nobody accepts the connection
    NetzUnbekannt,      // the network layer failed in a way it does not name
    Geschlossen,        // the server closed the connection midway
    HostUnbekannt,      // the host name cannot be resolved
    Zeitueberschreitung,
    Abgebrochen,        // also by the transfer time limit
    Voruebergehend,     // the network is away for the moment
    SitzungGescheitert,
    Tls,                // the certificate or the TLS handshake failed
    Anderer,
};

// Redirects: to none as safe as the request, or to none at all.
enum class Umleitungen { NichtUnsicherer, Keine };

struct Anfrage {
    QByteArray methode = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> kopf;
    // The body as given, or else read from the device (none without one).
    std::optional<QByteArray> inhalt;
    QIODevice* inhaltQuelle = nullptr;
    QIODevice* ziel = nullptr;         // the answer's body written here as it arrives
    std::function<void(qint64 empfangen, qint64 gesamt)> fortschritt;
    int fristMs = 0;               // for the whole answer; 0: none
    int uebertragungsfristMs = 0;  // without any data moving; 0: the toolkit's
    Umleitungen umleitungen = Umleitungen::NichtUnsicherer;
    // A PEM file of authorities trusted beside the system's, for https.
    QString zertifizierungsstelle;
    // Given once per request, when the server (never a proxy) asks, and
    // only over https.
    QString benutzer, passwort;
};

struct Antwort {
    int status = 0;
    QByteArray inhalt;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> kopf;
    Netzfehler fehler = Netzfehler::Keiner;
    QString fehlertext;        // the toolkit's, for the log
    bool abgelaufen = false;   // the whole-answer limit ran out
    bool schreibfehler = false; // the target took less than it was given
};

// One connection manager: connections stay open between requests.
class Verbindung {
public:
    virtual ~Verbindung() = default;
    // Waits for the answer; never raises.
    virtual Antwort senden(const Anfrage& anfrage) = 0;
    virtual void verbindungenSchliessen() = 0;
};

class Modul {
public:
    virtual ~Modul() = default;
    virtual std::unique_ptr<Verbindung> verbindung() = 0;
};

// The module, opened on the first call. Raises AppError with a German text
// when it cannot be opened.
Modul& modul();

} // namespace netzmodul

// The module's one entry point.
extern "C" netzmodul::Modul* kvr_netzmodul();
