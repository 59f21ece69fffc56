#pragma once

class Database;

// The tables of a new club database, from the schema scripts compiled into
// the program (resources/sql/schema, run in the order of their names).
namespace Schema {

void create(Database& db);

} // namespace Schema
