/*
 * Opens the start database ahead of the data module and hands that connection over.
 * StartvorratAnlegen opens and hashes on a local connection and publishes it only at the end,
 * together with the file's identity, in a function-local static guarded by a mutex.
 * StartverbindungUebernehmen moves it out under the same mutex.
 */
#include "data/Startvorrat.h"

#include "data/Datenstand.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"

#include <memory>
#include <mutex>
#include <optional>

namespace {

struct Startverbindung {
    std::mutex sperre;
    std::unique_ptr<Database> db;
    std::optional<Database::FileIdentity> datei;
};

Startverbindung& startverbindung()
{
    static Startverbindung s;
    return s;
}

} // namespace

void StartvorratAnlegen() noexcept
{
    try {
        if (ProgrammLaeuftBereits())
            return;
        const QString datei = TForm_DataCon::StartDatenbank();
        if (datei.isEmpty())
            return;
        auto db = std::make_unique<Database>();
        const auto vorher = Database::fileIdentity(datei);
        db->open(datei, Database::OpenMode::ExistingFile);
        // Equal identities before and after opening tie the connection to the file `vorher`
        // describes; a file missing at first or swapped meanwhile ends the attempt.
        if (!vorher || Database::fileIdentity(datei) != vorher)
            return;
        Datenstand::vorratAnlegen(*db, [](Database& d) {
            TForm_DataCon::SchemastandVorausberechnen(d);
            if (TForm_DataCon::StartLaedtReferenzdaten())
                ReferenzstandVorausberechnen(d);
        });
        Startverbindung& s = startverbindung();
        const std::lock_guard sperre(s.sperre);
        s.db = std::move(db);
        s.datei = vorher;
    } catch (const std::exception&) {
        // The data module opens the database itself and reports the fault.
    }
}

bool StartverbindungUebernehmen(Database& ziel, const QString& datenbank)
{
    Startverbindung& s = startverbindung();
    const std::lock_guard sperre(s.sperre);
    // Moving out empties the slot even if a check below fails, so a rejected connection is
    // destroyed on return and a later call finds none.
    std::unique_ptr<Database> db = std::move(s.db);
    if (!db || !db->isOpen() || !s.datei || Database::fileIdentity(datenbank) != s.datei)
        return false;
    ziel.takeOver(*db);
    return true;
}
