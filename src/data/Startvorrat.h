#pragma once

#include <QString>

class Database;

// What the start prepares for the data module on a helper thread while the
// toolkit sets itself up: the connection to the database the data module
// opens, and on it the hashes that the schema upgrade and, for the edition
// that reloads them at every start, the reference reload compare
// (Datenstand's kept hashes). Nothing is written, and nothing
// is prepared for a database that the data module would first set up from
// the installation's template, nor while another run holds the data folder
// (the look at its lock is the run's, ProgrammLaeuftBereits): the data
// module then ends the start without touching the database. Failures leave
// nothing prepared; the data module then opens and reads for itself.
void StartvorratAnlegen() noexcept;

// The connection opened ahead to that file, while it is still the file at
// that path: `ziel` takes it over. False when there is none (it is handed
// over once).
bool StartverbindungUebernehmen(Database& ziel, const QString& datenbank);
