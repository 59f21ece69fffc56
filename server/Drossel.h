#pragma once

#include <QHash>
#include <QHostAddress>

// Slows down failed logins per client address: after a few free failures
// each further one makes the next login from that address wait twice as
// long as the last, up to a ceiling. A login that must wait is refused at
// once, without the costly password check. A check counts from its start:
// the checks running for an address count as failures to come, so that
// however many connections an address opens, no more checks fail than its
// free failures before it waits. Only the address that sends wrong logins
// waits: a club's login is derived from its number, so failures counted per
// club would let anyone lock any club out. A successful login clears the
// count; counts without failures for an hour are forgotten. Not
// thread-safe: its user holds a lock.
class Drossel {
public:
    Drossel(int frei, int hoechstSekunden) : m_frei(frei), m_hoechstMs(qint64(hoechstSekunden) * 1000) {}

    // Seconds still to wait before a login from this address (0: none).
    int wartezeit(const QHostAddress& adresse, qint64 jetztMs) const;
    // Whether a check for this address may start now; otherwise the login
    // waits until one of the address's checks has ended.
    bool platz(const QHostAddress& adresse) const;
    // A check started; it ends with fehlschlag, erfolg or abgebrochen.
    void begonnen(const QHostAddress& adresse);
    // geprueft: the failure ends a check that begonnen() announced.
    void fehlschlag(const QHostAddress& adresse, qint64 jetztMs, bool geprueft = true);
    void erfolg(const QHostAddress& adresse);
    // A check that could not decide (the database did not answer).
    void abgebrochen(const QHostAddress& adresse);
    void aufraeumen(qint64 jetztMs);

private:
    struct Zaehler {
        int fehler = 0;
        int laufend = 0;
        qint64 bis = 0;        // no login before (ms)
        qint64 zuletzt = 0;    // last failure (ms)
    };
    // A check's end: the address is forgotten when nothing is left of it.
    void beendet(QHash<QHostAddress, Zaehler>::iterator it);

    const int m_frei;
    const qint64 m_hoechstMs;
    QHash<QHostAddress, Zaehler> m_adressen;
};
