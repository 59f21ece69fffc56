#include "FremdeSperre.h"

#include "platform/sql/Database.h"

#include <sqlite3.h>
#include <utility>

FremdeSperre::FremdeSperre(const QString& datei)
{
    sqlite3_open_v2(datei.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(m_db, 2000);
    m_gehalten = sqlite3_exec(m_db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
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
