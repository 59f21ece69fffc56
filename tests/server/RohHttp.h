#pragma once

// Requests to the online-mode server made by hand, byte for byte, for the
// tests of what the program itself never sends.

#include <QByteArray>
#include <QSslSocket>
#include <QString>
#include <QTimer>
#include <optional>

// A TLS connection that speaks HTTP by hand.
class Roh {
public:
    struct Antwort {
        int status = 0;
        QByteArray kopf;
        QByteArray daten;
    };

    // von: the loopback address it sends from (127.0.0.x), as another
    // computer would; the system's choice when empty.
    Roh(quint16 port, const QString& ca, const QString& von = QString());
    bool verbunden() const { return m_verbunden; }
    void senden(const QByteArray& b);
    // One whole answer, or what came before the connection ended.
    Antwort lesen();
    // The next answer of each connection, in the order they arrive, as
    // (index in verbindungen, answer); status 0 for one that ended without.
    static QList<QPair<int, Antwort>> inReihenfolge(const QList<Roh*>& verbindungen);
    // Waits until the server ends the connection; what it sent meanwhile
    // is kept for lesen().
    bool geschlossen();
    // Waits until everything sent so far has gone to the system.
    bool abgeschickt();
    // Sends daten in pieces, each gone to the system before the next one
    // follows ms later, as a slow line would; false when the connection
    // ends before all is sent. Answers arriving meanwhile are kept.
    bool langsamSenden(const QByteArray& daten, qint64 stueck, int ms);
    // Sends daten piece by piece, one piece every ms while the event loop
    // runs, until all is sent or an answer comes.
    void traeufeln(const QByteArray& daten, qint64 stueck, int ms);

private:
    bool warten();
    // The first whole answer in the buffer, taken out of it.
    std::optional<Antwort> ganzeAntwort();
    QSslSocket m_s;
    QTimer m_traeufeln;
    QByteArray m_puffer;
    bool m_verbunden = false;
};

QByteArray anfrage(const QByteArray& methode, const QByteArray& pfad, const QByteArray& kopf = {},
                   const QByteArray& daten = {});

inline const QByteArray kPost = "/datasnap/rest/TFunctions/%22apiPost%22";
inline const QByteArray kTest = "/datasnap/rest/DSAdmin/GetPlatformName";

// The Authorization field of a club's login, with its password or another.
QByteArray zugang(const QString& nummer, const QString& passwort = QString());
// The value of an answer's header field (the first of that name; empty
// without it).
QByteArray feld(const Roh::Antwort& a, const QByteArray& name);
// The session id an answer names ("Pragma: dssession=<id>,...").
QByteArray sitzungAus(const Roh::Antwort& a);
// A post of changes to the club's write lock (kind 3) in the session of the
// club's login, with the proof of the key digest where one is given.
QByteArray sperrPost(const QString& nummer, const QByteArray& sitzung, const QByteArray& daten,
                     const QByteArray& nachweis = {});
