#pragma once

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

} // namespace Schema
