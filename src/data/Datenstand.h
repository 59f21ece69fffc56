#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// What the schema and the reference tables of a database were last brought
// to, kept in the table datenstand: per kind a hash of the sources (the
// compiled-in scripts, their parameters and the version of the code that
// applies them) and a hash of what the database held afterwards. The
// upgrade and the reload may skip their work only while both still hash
// alike; anything else that changed the tables (a restore, an older program,
// an edit by hand) makes them run again.
namespace Datenstand {

// The compiled-in resources (":/sql/...") with the text that names their
// parameters and the code's version.
QByteArray quelle(const QStringList& ressourcen, const QString& zusatz);

// Every object of the database's schema with its definition.
QByteArray schema(Database& db);

// The tables' definitions, indexes and triggers, and every row with its
// rowid, each value exactly as stored (kind included).
QByteArray tabellen(Database& db, const QStringList& namen);

// Loads what the hashing needs the first time (the crypto library, its
// configuration and its SHA-1); the start does this on a helper thread while
// the toolkit sets itself up. Safe from any thread.
void vorbereiten() noexcept;

// Takes hashes ahead of time on the connection, in one read transaction
// (the start does this on a helper thread): every hash that `rechnen` takes
// with the functions above is kept. Later, quelle() gives a
// kept result for the same arguments, and schema() and tabellen() give the
// kept hash while the file provably holds what it held then (the same file
// and change counter, and the asking connection is not in the middle of
// writing). A failure keeps nothing. Safe from any thread.
void vorratAnlegen(Database& db, const std::function<void(Database&)>& rechnen) noexcept;

// Forgets the kept hashes.
void vorratVerwerfen();

// True when the kind's stand was recorded with these hashes.
bool gilt(Database& db, const QString& art, const QByteArray& quelle, const QByteArray& inhalt);

// Records the kind's stand (nothing when the database has no datenstand
// table yet).
void merken(Database& db, const QString& art, const QByteArray& quelle, const QByteArray& inhalt);

} // namespace Datenstand
