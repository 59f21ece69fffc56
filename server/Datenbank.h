#pragma once

#include "online/DatasetJson.h"
#include "platform/AppError.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

struct pg_conn;
struct pg_result;

// A statement PostgreSQL refused, with the fields the server answers by.
class PgFehler : public AppError {
public:
    PgFehler(const QString& text, QString sqlstate, QString constraint)
        : AppError(text), m_sqlstate(std::move(sqlstate)), m_constraint(std::move(constraint))
    {
    }
    const QString& sqlstate() const { return m_sqlstate; }
    const QString& constraint() const { return m_constraint; }
    bool eindeutigkeit() const { return m_sqlstate == QLatin1String("23505"); }
    // The database did not answer in time, refused the connection or
    // cancelled the statement at its time limit: nothing was carried out.
    bool unerreichbar() const
    {
        return m_sqlstate.isEmpty() || m_sqlstate == QLatin1String("57014") || m_sqlstate == QLatin1String("55P03")
            || m_sqlstate.startsWith(QLatin1String("08")) || m_sqlstate.startsWith(QLatin1String("57P"))
            || m_sqlstate.startsWith(QLatin1String("53"));
    }

private:
    QString m_sqlstate;
    QString m_constraint;
};

// The rows of one statement, read in the binary form (no text round trip
// for numbers and bytes).
class PgErgebnis {
public:
    explicit PgErgebnis(pg_result* r) : m_r(r) {}
    ~PgErgebnis();
    PgErgebnis(PgErgebnis&& o) noexcept : m_r(o.m_r) { o.m_r = nullptr; }
    PgErgebnis(const PgErgebnis&) = delete;
    PgErgebnis& operator=(const PgErgebnis&) = delete;
    PgErgebnis& operator=(PgErgebnis&&) = delete;

    int zeilen() const;
    int spalten() const;
    QString name(int spalte) const;
    dataset_json::ColumnType art(int spalte) const;
    // Null, qint64, double, QString or QByteArray by the column's type.
    QVariant wert(int zeile, int spalte) const;
    // The same, but bytes are not copied: they stay valid only as long as
    // this result.
    QVariant wertGeliehen(int zeile, int spalte) const;
    qint64 betroffen() const;   // rows an insert, update or delete touched

private:
    pg_result* m_r;
};

// What becomes of a connection, for the server's log.
enum class PgEreignis {
    Geschlossen,      // the database closed it (a restart, a termination)
    Verbunden,        // connected, the first time or anew
    Fehlgeschlagen,   // connecting failed
};
// seit: when the connection was made (steady clock, ns); grund: why
// connecting failed, in the database's words (never a password).
using PgBeobachter = std::function<void(PgEreignis ereignis, qint64 seit, const QString& grund)>;

// One connection to the server's database. Every statement with values is
// prepared once per connection and run with bound parameters; a value
// never becomes part of a statement's text.
//
// With a time limit, connecting and every statement end after it: the
// database cancels a statement that runs longer (statement_timeout), and
// the connection gives up waiting shortly after that, also when the
// database itself does not answer at all; it then connects anew at the
// next pruefen(). Either raises a PgFehler that is unerreichbar().
class PgVerbindung {
public:
    explicit PgVerbindung(const QString& verbindung, int zeitlimitMs = 0, int verbindungsZeitlimitMs = 0,
                          PgBeobachter beobachter = {});
    ~PgVerbindung();
    PgVerbindung(const PgVerbindung&) = delete;
    PgVerbindung& operator=(const PgVerbindung&) = delete;

    // A fixed statement without values (schema, transaction control).
    void ausfuehren(const QString& sql);
    // A prepared statement; values: null, qint64/int, double, QString, or
    // QByteArray (sent as bytes).
    PgErgebnis abfrage(const QString& sql, const QVariantList& werte = {});
    // Before a request: a connection the database has closed meanwhile (a
    // restart, an administrator's termination) is noticed without a round
    // trip and made anew (prepared statements go).
    void pruefen();
    // Connects anew, whatever the state of the connection.
    void erneuern() { verbinden(); }
    // Whether the last failure lost the connection itself (not a time
    // limit, not a refused statement).
    bool abgerissen() const;
    // A count of the statements carried out; a failure that leaves it
    // unchanged had no effect.
    qint64 erledigt() const { return m_erledigt; }
    // The process id of the database's server process of this connection.
    int backendPid() const;
    // Which database it uses, for the log: name, user, host and port,
    // never the password.
    QString beschreibung() const;
    // libpq keeps its buffers as large as the largest value that went
    // through them: after large blobs the connection goes (it connects anew
    // when next needed), so that their memory goes with it.
    void entlasten();

private:
    void verbinden();
    // Sends with senden() and waits for the answer within the time limit.
    template <typename Senden>
    pg_result* warten(Senden senden);
    [[noreturn]] void aufgeben(const QString& grund, bool abgerissen = true);
    [[noreturn]] void abgelehnt(const pg_result* r);
    void melden(PgEreignis ereignis, const QString& grund = QString()) const;

    QString m_verbindung;
    int m_zeitlimitMs = 0;
    int m_verbindungsZeitlimitMs = 0;
    pg_conn* m_c = nullptr;
    QHash<QString, QByteArray> m_vorbereitet;
    qint64 m_verkehr = 0;   // the largest statement or result since connecting, in bytes
    qint64 m_erledigt = 0;
    bool m_abgerissen = false;
    PgBeobachter m_beobachter;
    qint64 m_seit = 0;
};

// Runs arbeit(db). When it fails because the connection broke before any
// of its statements was carried out (the database restarted since the
// check), it connects anew and runs once more; anything else passes on.
template <typename Arbeit>
auto einmalWiederholt(PgVerbindung& db, Arbeit&& arbeit) -> decltype(arbeit(db))
{
    const qint64 vorher = db.erledigt();
    try {
        return arbeit(db);
    } catch (const PgFehler&) {
        if (!db.abgerissen() || db.erledigt() != vorher)
            throw;
    }
    db.erneuern();
    return arbeit(db);
}

// One transaction; rolled back when it ends without commit().
class PgTransaktion {
public:
    explicit PgTransaktion(PgVerbindung& v) : m_v(v) { m_v.ausfuehren(QStringLiteral("begin")); }
    ~PgTransaktion();
    PgTransaktion(const PgTransaktion&) = delete;
    PgTransaktion& operator=(const PgTransaktion&) = delete;
    void commit();

private:
    PgVerbindung& m_v;
    bool m_fertig = false;
};
