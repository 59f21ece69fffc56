#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

// The memory the server lets request bodies and answers take at once. A
// request asks for its share before its body is read (or before a large
// answer is built) and holds it until its answer is sent; a share that
// does not fit waits in line, first come first served, until enough is
// given back or its time is up. Shares are given back from any thread;
// the waiting ones are served on the thread this object lives on.
class Speicherbudget : public QObject {
public:
    // Shares up to this size are never kept waiting: the small requests of
    // the write lock and the logins go on while large saves wait.
    static constexpr qint64 kKlein = 64 * 1024;

    class Anteil {
    public:
        Anteil(Speicherbudget& b, qint64 bytes) : m_b(b), m_bytes(bytes) {}
        ~Anteil() { m_b.zurueck(m_bytes); }
        Anteil(const Anteil&) = delete;
        Anteil& operator=(const Anteil&) = delete;
        qint64 bytes() const { return m_bytes; }
        // An answer larger than announced: the share grows, past the
        // budget if need be (the next waiting request waits longer).
        void erhoehen(qint64 mehr);

    private:
        Speicherbudget& m_b;
        qint64 m_bytes;
    };
    using AnteilPtr = std::shared_ptr<Anteil>;

    explicit Speicherbudget(qint64 gesamt, QObject* eltern = nullptr);

    qint64 gesamt() const { return m_gesamt; }
    qint64 belegt() const;

    // A share at once when it fits and nobody waits before it, else null.
    AnteilPtr versuchen(qint64 bytes);
    // Calls weiter with the share once it is free, or with null when the
    // wait passed fristMs; never when kontext went meanwhile. Always on this
    // object's thread, never from within this call.
    void anstellen(qint64 bytes, int fristMs, QObject* kontext, std::function<void(AnteilPtr)> weiter);

private:
    struct Wartend {
        qint64 bytes;
        QDeadlineTimer frist;
        QPointer<QObject> kontext;
        std::function<void(AnteilPtr)> weiter;
    };

    qint64 begrenzt(qint64 bytes) const;
    void zurueck(qint64 bytes);
    void bedienen();

    const qint64 m_gesamt;
    mutable QMutex m_mutex;
    qint64 m_belegt = 0;
    std::deque<Wartend> m_warten;   // only on this object's thread
    QTimer m_fristen;
};
