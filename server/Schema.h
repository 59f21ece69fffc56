#pragma once

class PgVerbindung;

// Creates the server's tables where they do not exist yet (one transaction).
void schemaEinrichten(PgVerbindung& db);
