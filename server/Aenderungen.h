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
//
// The saved versions keep their data: while a club holds data (its record
// names a donor version), the blob of a period's registered version, and
// the donors' blob of the record's version while a period is registered,
// are neither changed nor deleted; a version number only rises, and only
// to a version whose blob this session (schreiber) has stored. Two
// workstations saving the same period at once thus never leave a
// registered version without its data or with another workstation's data.
// Posts that touch versions or blobs wait for each other per club.
struct Ablehnung {
    Ablehnung() = default;
    Ablehnung(int s, QString t, QString p = {}) : status(s), text(std::move(t)), protokoll(std::move(p)) {}

    int status = 0;      // the HTTP status of the refusal; 0: carried out
    QString text;        // German, shown by the program
    QString protokoll;   // for the server's log instead of text, when text names stored values
    explicit operator bool() const { return status != 0; }
};

// Carried out, or refused (then the caller rolls back).
Ablehnung aenderungenAnwenden(PgVerbindung& db, const KatalogTabelle& tabelle, qint64 verein,
                              server_protokoll::Art art, const dataset_json::ChangeLog& log, qint64 schreiber);
