/*
 * Locks the program's SQLite file from a second connection, so that a test sees how a click copes
 * with a refused statement. FremdeSperre holds the lock as an open transaction; SperreImKlick and
 * SperreAb take it from inside the trace callback of the program's own connection, just before a
 * statement runs. A connection has one trace callback, so a second watcher on it displaces the
 * first.
 */
#include "FremdeSperre.h"

#include "platform/sql/Database.h"

#include <sqlite3.h>
#include <utility>

FremdeSperre::FremdeSperre(const QString& datei, Art art)
{
    sqlite3_open_v2(datei.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(m_db, 2000);
    // Both forms take their lock at once; a plain begin would take none before its first read or
    // write.
    m_gehalten = sqlite3_exec(m_db, art == Art::Exklusiv ? "begin exclusive" : "begin immediate", nullptr, nullptr,
                              nullptr)
                 == SQLITE_OK;
}

FremdeSperre::~FremdeSperre()
{
    freigeben();
    sqlite3_close(m_db);
}

void FremdeSperre::freigeben()
{
    if (m_gehalten)
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
    m_gehalten = false;
}

namespace fremde_sperre_detail {

// Whether a statement of the program other than the one about to run is
// under way (it holds the file).
bool andereAnweisungLaeuft(sqlite3* db, void* jetzt)
{
    // A select read halfway still holds its read lock, which would keep an exclusive lock from
    // being granted.
    for (sqlite3_stmt* a = sqlite3_next_stmt(db, nullptr); a; a = sqlite3_next_stmt(db, a))
        if (a != jetzt && sqlite3_stmt_busy(a))
            return true;
    return false;
}

} // namespace fremde_sperre_detail

SperreImKlick::SperreImKlick(Database& db, const QString& datei, int n, std::function<bool()> ende)
    : m_db(db.handle()), m_datei(datei), m_n(n), m_ende(std::move(ende))
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SperreImKlick::anweisung, this);
}

SperreImKlick::~SperreImKlick()
{
    freigeben();
}

void SperreImKlick::freigeben()
{
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    m_sperre.reset();
}

int SperreImKlick::anweisung(unsigned, void* selbst, void* jetzt, void*)
{
    auto* s = static_cast<SperreImKlick*>(selbst);
    if (s->m_sperre || s->m_beendet)
        return 0;
    if (s->m_ende && s->m_ende()) {
        s->m_beendet = true;
        return 0;
    }
    // The counter rises even where the lock cannot be taken. With m_n = 3 and the third statement
    // inside a transaction, the first suitable statement after it gets the lock.
    if (++s->m_gezaehlt < s->m_n || !sqlite3_get_autocommit(s->m_db)
        || fremde_sperre_detail::andereAnweisungLaeuft(s->m_db, jetzt))
        return 0;
    s->m_sperre = std::make_unique<FremdeSperre>(s->m_datei);
    return 0;
}

SperreAb::SperreAb(Database& db, const QString& datei, std::function<bool(const QString& sql)> ab)
    : m_db(db.handle()), m_datei(datei), m_ab(std::move(ab))
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SperreAb::anweisung, this);
}

SperreAb::~SperreAb()
{
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

int SperreAb::anweisung(unsigned, void* selbst, void* jetzt, void* text)
{
    auto* s = static_cast<SperreAb*>(selbst);
    if (s->m_sperre)
        return 0;
    ++s->m_anweisungen;
    if (!s->m_scharf)
        s->m_scharf = s->m_ab(QString::fromUtf8(static_cast<const char*>(text)));
    // Unlike the autocommit test in SperreImKlick, this lets the lock in after a begin that has
    // not read or written yet.
    if (!s->m_scharf || sqlite3_txn_state(s->m_db, nullptr) != SQLITE_TXN_NONE
        || fremde_sperre_detail::andereAnweisungLaeuft(s->m_db, jetzt))
        return 0;
    s->m_sperre = std::make_unique<FremdeSperre>(s->m_datei);
    return 0;
}

int beiJederAnweisungGesperrt(Database& db, const QString& datei, const std::function<void()>& klick,
                              const std::function<void(int n)>& nachDerAblehnung, const std::function<bool()>& ende)
{
    for (int n = 1;; ++n) {
        SperreImKlick sperre(db, datei, n, ende);
        klick();
        // Asked before freigeben, which drops the lock object. If the lock is met for n = 1, 2 and
        // 3 but not for 4, the result is 3.
        const bool genommen = sperre.genommen();
        sperre.freigeben();
        if (!genommen)
            return n - 1;
        nachDerAblehnung(n);
    }
}

void sperrenSofortMelden(Database& db)
{
    sqlite3_busy_timeout(db.handle(), 0);
}

void waehrendDesWartens(Database& db, std::function<void()> schritt)
{
    static std::function<void()> waehrend;
    waehrend = std::move(schritt);
    sqlite3_busy_handler(
        db.handle(),
        [](void*, int mal) {
            // The step is taken out before it runs, so a lock met within it does not start it
            // again. Returning 0 ends the wait and the statement fails as busy.
            if (mal == 0 && waehrend)
                std::exchange(waehrend, nullptr)();
            return 0;
        },
        nullptr);
}

QString gesperrtMeldung()
{
    return QStringLiteral("Fehler in der Datenbank: Die Datenbank ist gerade durch einen anderen Vorgang gesperrt.");
}
