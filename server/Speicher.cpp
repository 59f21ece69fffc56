#include "Speicher.h"

#include <QMutexLocker>
#include <QThread>
#include <algorithm>

Speicherbudget::Speicherbudget(qint64 gesamt, QObject* eltern) : QObject(eltern), m_gesamt(gesamt)
{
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
    if (bytes > kKlein && (!m_warten.empty() || m_belegt + bytes > m_gesamt))
        return nullptr;
    m_belegt += bytes;
    l.unlock();
    return std::make_shared<Anteil>(*this, bytes);
}

void Speicherbudget::anstellen(qint64 bytes, int fristMs, QObject* kontext, std::function<void(AnteilPtr)> weiter)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_warten.push_back({begrenzt(bytes), QDeadlineTimer(fristMs), kontext, std::move(weiter)});
    if (!m_fristen.isActive())
        m_fristen.start();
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

void Speicherbudget::Anteil::erhoehen(qint64 mehr)
{
    QMutexLocker l(&m_b.m_mutex);
    m_b.m_belegt += mehr;
    m_bytes += mehr;
}

void Speicherbudget::bedienen()
{
    // Whoever waits longer than allowed hears so now, wherever it stands.
    for (auto it = m_warten.begin(); it != m_warten.end();) {
        if (!it->kontext) {
            it = m_warten.erase(it);
        } else if (it->frist.hasExpired()) {
            auto weiter = std::move(it->weiter);
            it = m_warten.erase(it);
            weiter(nullptr);
            it = m_warten.begin();   // the call may have changed the line
        } else {
            ++it;
        }
    }
    while (!m_warten.empty()) {
        Wartend& vorne = m_warten.front();
        {
            QMutexLocker l(&m_mutex);
            if (m_belegt + vorne.bytes > m_gesamt)
                break;
            m_belegt += vorne.bytes;
        }
        auto anteil = std::make_shared<Anteil>(*this, vorne.bytes);
        auto weiter = std::move(vorne.weiter);
        const QPointer<QObject> kontext = vorne.kontext;
        m_warten.pop_front();
        if (kontext)
            weiter(std::move(anteil));
    }
    if (m_warten.empty())
        m_fristen.stop();
}
