#pragma once

#include "Drossel.h"
#include "Http.h"
#include "Konfiguration.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>

class PgVerbindung;
enum class PgEreignis;

// The online-mode server's calls (PROTOCOL.md): the connection test and the
// four calls of the server class TFunctions. Sessions, logins and the
// calls that need no database are answered on the network threads; the
// password checks run on a few threads of their own, reads and posts on a
// pool of workers, each with its own database connection and each call in
// one transaction (a read in one statement). Failed logins are slowed down
// per address; a request in an open session never is. A read of large
// blobs waits, like a large body, until the memory budget has room for its
// answer.
class Dienst : public QObject, public HttpBearbeiter {
public:
    // The memory a request takes until its answer is sent, as a multiple
    // of its body or of the blob bytes it reads.
    static constexpr double kInhaltFaktor = 2.0;
    static constexpr double kAntwortFaktor = 2.5;

    Dienst(const Konfiguration& konfiguration, Speicherbudget& budget, QObject* eltern = nullptr);
    ~Dienst() override;

    static HttpEinstellungen httpEinstellungen(const Konfiguration& k);

    void bearbeiten(HttpAnfrage anfrage, HttpAntworter antworten) override;
    QByteArray aufruf(const QByteArray& methode, const QByteArray& pfad) const override;
    qint64 verein(const QByteArray& autorisierung) const override;
    // From now on a request that has not begun on a worker is refused
    // (503, the server is being stopped): the end of the service waits
    // only for those begun.
    void abweisen() { m_abweisen = true; }
    // Waits for the requests that the workers still serve.
    void anhalten();
    // The answer's text to a login that must wait so many seconds.
    static QString gebremstText(int sekunden);

    // What a worker knows of the request's session.
    struct Auftraggeber {
        qint64 verein = 0;
        QString schluessel;     // session key of kind 4, once given
        qint64 schreiber = 0;   // the session's mark on the blobs it stores
        QByteArray sitzung;     // its id, to which a lock write's proof is bound
    };

private:
    enum class Ruf { Test, Info, Lesen, Schreiben, Ende };
    struct Sitzung {
        qint64 verein = 0;
        QByteArray zugang;       // SHA-256 of the Authorization header it was opened with
        QString schluessel;
        qint64 zuletzt = 0;      // ms on m_uhr
        qint64 schreiber = 0;
    };
    enum class Pruefung { Ja, Nein, Unerreichbar };

    // Logins that must wait get their answer after at most this long.
    static constexpr qint64 kVerzoegerungHoechstMs = 5000;
    void verzoegert(qint64 ms, HttpAntwort a, const HttpAntworter& antworten);
    void anmeldungPruefen(Ruf ruf, HttpAnfrage anfrage, QByteArray sitzungsId, HttpAntworter antworten);
    // A login that waits for the checks of its address running before it.
    struct Zurueckgestellt {
        Ruf ruf;
        HttpAnfrage anfrage;
        QByteArray sitzungsId;
        HttpAntworter antworten;
    };
    // A check of the address has ended: the logins waiting for it go on.
    void zurueckgestellteWeiter(const QHostAddress& adresse);
    void anmeldungFertig(Pruefung p, Ruf ruf, HttpAnfrage anfrage, QByteArray sitzungsId, qint64 verein,
                         QByteArray zugang, const QString& grund, HttpAntworter antworten);
    void angemeldet(Ruf ruf, HttpAnfrage anfrage, const QByteArray& sitzungsId, HttpAntworter antworten);
    HttpAntwort sitzungsInfo(Sitzung& s, const QString& zugangstext);
    // The refusal of a request that found no worker or memory in time:
    // while the service ends, because it ends.
    HttpAntwort abgewiesen(bool post) const;
    // Runs arbeit on a worker; its answer, or the failure's, goes to antworten.
    void arbeiten(bool post, std::function<std::optional<HttpAntwort>(PgVerbindung&)> arbeit,
                  HttpAntworter antworten);
    PgVerbindung& verbindung();
    // One line in the log when the database closes the workers'
    // connections (each notices it only at its next request: one line for
    // them all), one when connecting fails, one when it stands again.
    void datenbankEreignis(PgEreignis ereignis, qint64 seit, const QString& grund);
    void abgelaufeneEntfernen();

    Konfiguration m_konfiguration;
    Speicherbudget& m_budget;
    QThreadPool m_arbeiter;
    QThreadPool m_anmeldung;
    QMutex m_mutex;   // the sessions and the brake: requests come from every network thread
    QHash<QByteArray, Sitzung> m_sitzungen;
    Drossel m_drossel;
    QHash<QHostAddress, QList<Zurueckgestellt>> m_zurueckgestellt;
    QElapsedTimer m_uhr;
    QTimer m_aufraeumen;
    QMutex m_datenbankMutex;
    qint64 m_geschlossenGemeldet = 0;   // when (steady clock, ns) the last closing was logged
    bool m_datenbankWeg = false;
    bool m_fehlschlagGemeldet = false;
    std::atomic_bool m_abweisen = false;
};
