#pragma once

#include <QString>

class Database;

// The tables of a new club database, from the schema scripts compiled into
// the program (resources/sql/schema, run in the order of their names).
namespace Schema {

void create(Database& db);

// Brings a database made from an earlier version of the schema scripts up to
// the current ones: missing tables and indexes are created, missing columns
// added (without their NOT NULL and key constraints, which SQLite cannot add
// to a table that holds rows). Nothing is dropped or changed. One transaction.
void addMissing(Database& db);

// Makes again every index of the schema scripts whose definition in the
// database differs from the script's (an index that later scripts widened).
// Indexes hold no data of their own. One transaction.
void refreshIndexes(Database& db);

// The default value a column declares in the database ("10"), empty when
// it declares none.
QString columnDefault(Database& db, const QString& table, const QString& column);

// Rebuilds a table to its definition in the schema scripts (declared
// defaults and constraints included), copying every column the two share and
// making the script's indexes of the table again. One transaction; the
// caller switches foreign keys off around it. A row the new definition
// refuses raises, and the table stays as it was.
void rebuildToScript(Database& db, const QString& table);

} // namespace Schema
