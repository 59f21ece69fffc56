#pragma once

#include "online/DatasetJson.h"
#include "online/ServerProtokoll.h"

#include <QString>

class PgVerbindung;
struct KatalogTabelle;

// Applies the change log of one table for one club, inside the caller's
// transaction. Inserts must carry the club's number; updates and deletes
// name their row by cachedupdateid and change it only while it still holds
// every original value (blobs aside), so that a row changed by another
// workstation refuses the whole post. Kinds 3 and 4 (the write lock) may
// not delete and not change the donor version.
// Returns the empty text, or the German text of the refusal (then the
// caller rolls back).
QString aenderungenAnwenden(PgVerbindung& db, const KatalogTabelle& tabelle, qint64 verein,
                            server_protokoll::Art art, const dataset_json::ChangeLog& log);
