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
// given back or its time is up. Used from any thread; the line is kept on
// the thread this object lives on.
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
        // The share becomes what the request now holds: an answer once
        // built (larger than announced, past the budget if need be; or
        // smaller, and the rest goes back).
        void setzen(qint64 bytes);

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
    // wait passed fristMs, on the thread of ziel (an object that outlives
    // the wait), never from within this call. A waiting request whose wer
    // went meanwhile leaves the line.
    void anstellen(qint64 bytes, int fristMs, QObject* ziel, QPointer<QObject> wer,
                   std::function<void(AnteilPtr)> weiter);

private:
    struct Wartend {
        qint64 bytes;
        QDeadlineTimer frist;
        QObject* ziel;
        QPointer<QObject> wer;
        std::function<void(AnteilPtr)> weiter;
    };

    qint64 begrenzt(qint64 bytes) const;
    void zurueck(qint64 bytes);
    void bedienen();

    const qint64 m_gesamt;
    mutable QMutex m_mutex;
    qint64 m_belegt = 0;
    std::deque<Wartend> m_warten;
    QTimer m_fristen;
};
