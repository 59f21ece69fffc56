#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>

// Slows down failed logins, per client address and per club: after a few
// free failures each further one makes the next login wait twice as long
// as the last, up to a ceiling. A login that must wait is refused at once,
// without the costly password check. A successful login clears both
// counts; counts without failures for an hour are forgotten. Not
// thread-safe: its user holds a lock.
class Drossel {
public:
    Drossel(int frei, int hoechstSekunden) : m_frei(frei), m_hoechstMs(qint64(hoechstSekunden) * 1000) {}

    // Seconds still to wait before a login from this address for this club
    // (0: go ahead). verein 0 is a login that names no known club.
    int wartezeit(const QHostAddress& adresse, qint64 verein, qint64 jetztMs);
    // A check started or ended: while checks run for an address or a club
    // that failed before, no more start than its free failures allow.
    void begonnen(const QHostAddress& adresse, qint64 verein);
    // geprueft: the failure ends a check that begonnen() announced.
    void fehlschlag(const QHostAddress& adresse, qint64 verein, qint64 jetztMs, bool geprueft = true);
    void erfolg(const QHostAddress& adresse, qint64 verein);
    // A check that could not decide (the database did not answer).
    void abgebrochen(const QHostAddress& adresse, qint64 verein);
    void aufraeumen(qint64 jetztMs);

private:
    struct Zaehler {
        int fehler = 0;
        int laufend = 0;
        qint64 bis = 0;        // no login before (ms)
        qint64 zuletzt = 0;    // last failure (ms)
    };
    qint64 rest(const Zaehler& z, qint64 jetztMs) const;
    void zaehlen(Zaehler& z, qint64 jetztMs, bool geprueft);

    const int m_frei;
    const qint64 m_hoechstMs;
    QHash<QHostAddress, Zaehler> m_adressen;
    QHash<qint64, Zaehler> m_vereine;
};
