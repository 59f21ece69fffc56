/*
 * Shares out a fixed number of bytes: m_belegt counts what is taken, m_warten holds the requests
 * that did not fit, and m_mutex guards both. A new entry in the line or bytes given back post
 * bedienen to this object's thread, which books for the front of the line and posts the share to
 * the waiter's target object. When the last pointer to an Anteil goes, its bytes return through
 * zurueck.
 */
#include "Speicher.h"

#include <QMutexLocker>
#include <algorithm>

Speicherbudget::Speicherbudget(qint64 gesamt, QObject* eltern) : QObject(eltern), m_gesamt(gesamt)
{
    // Nothing else wakes the line when a wait merely expires, so a refusal can come some 250 ms
    // late.
    m_fristen.setInterval(250);
    connect(&m_fristen, &QTimer::timeout, this, [this] { bedienen(); });
}

qint64 Speicherbudget::belegt() const
{
    QMutexLocker l(&m_mutex);
    return m_belegt;
}

qint64 Speicherbudget::begrenzt(qint64 bytes) const
{
    // A single request may take everything, never more.
    return std::clamp<qint64>(bytes, 0, m_gesamt);
}

Speicherbudget::AnteilPtr Speicherbudget::versuchen(qint64 bytes)
{
    bytes = begrenzt(bytes);
    QMutexLocker l(&m_mutex);
    // A small share skips both tests, so m_belegt can pass m_gesamt: with 1000000 in all and
    // 990000 taken, 50000 is still granted and 1040000 stands booked.
    if (bytes > kKlein && (!m_warten.empty() || m_belegt + bytes > m_gesamt))
        return nullptr;
    m_belegt += bytes;
    l.unlock();
    return std::make_shared<Anteil>(*this, bytes);
}

void Speicherbudget::anstellen(qint64 bytes, int fristMs, QObject* ziel, QPointer<QObject> wer,
                               std::function<void(AnteilPtr)> weiter)
{
    {
        QMutexLocker l(&m_mutex);
        m_warten.push_back({begrenzt(bytes), QDeadlineTimer(fristMs), ziel, std::move(wer), std::move(weiter)});
    }
    QMetaObject::invokeMethod(this, [this] { bedienen(); }, Qt::QueuedConnection);
}

void Speicherbudget::zurueck(qint64 bytes)
{
    {
        QMutexLocker l(&m_mutex);
        m_belegt -= bytes;
    }
    QMetaObject::invokeMethod(this, [this] { bedienen(); }, Qt::QueuedConnection);
}

void Speicherbudget::Anteil::setzen(qint64 bytes)
{
    // Growth is booked without asking; shrinking wakes the line through zurueck. From 100 to 40
    // gives back 60.
    const qint64 unterschied = bytes - m_bytes;
    m_bytes = bytes;
    if (unterschied >= 0) {
        QMutexLocker l(&m_b.m_mutex);
        m_b.m_belegt += unterschied;
    } else {
        m_b.zurueck(-unterschied);
    }
}

void Speicherbudget::bedienen()
{
    struct Bescheid {
        QObject* ziel;
        std::function<void(AnteilPtr)> weiter;
        qint64 bytes;   // -1: the time is up
    };
    std::vector<Bescheid> bescheide;
    bool wartet = false;
    {
        QMutexLocker l(&m_mutex);
        // Whoever went leaves the line; whoever waited longer than allowed
        // hears so now, wherever it stands.
        for (auto it = m_warten.begin(); it != m_warten.end();) {
            if (!it->wer) {
                it = m_warten.erase(it);
            } else if (it->frist.hasExpired()) {
                bescheide.push_back({it->ziel, std::move(it->weiter), -1});
                it = m_warten.erase(it);
            } else {
                ++it;
            }
        }
        // Only the front is tried, so a large request that does not fit holds back smaller ones
        // behind it. The bytes are booked under the mutex, before the share exists, so that
        // versuchen cannot take them meanwhile.
        while (!m_warten.empty() && m_belegt + m_warten.front().bytes <= m_gesamt) {
            Wartend& vorne = m_warten.front();
            m_belegt += vorne.bytes;
            bescheide.push_back({vorne.ziel, std::move(vorne.weiter), vorne.bytes});
            m_warten.pop_front();
        }
        wartet = !m_warten.empty();
    }
    for (Bescheid& b : bescheide) {
        AnteilPtr anteil = b.bytes < 0 ? nullptr : std::make_shared<Anteil>(*this, b.bytes);
        QMetaObject::invokeMethod(
            b.ziel, [weiter = std::move(b.weiter), anteil = std::move(anteil)] { weiter(anteil); },
            Qt::QueuedConnection);
    }
    if (wartet && !m_fristen.isActive())
        m_fristen.start();
    else if (!wartet)
        m_fristen.stop();
}
