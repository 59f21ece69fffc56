#pragma once

// The tables the online mode reads and writes, with their columns in
// table order, and which encryption kinds may read and write them. Every
// table and column name that reaches a statement of the server comes from
// here; the schema (Schema.cpp) declares the same tables.

#include "online/DatasetJson.h"
#include "online/ServerProtokoll.h"

#include <QString>
#include <QVariant>
#include <vector>

struct KatalogSpalte {
    const char* name;
    dataset_json::ColumnType art;
    // The server sets it (key, row id); a client never writes it.
    bool vomServer = false;
    // What the statement selects for it (its own name unless given).
    const char* ausdruck = nullptr;
    // A user's name: compared and stored without blanks at either end, as
    // the program keeps it, whatever a client sends.
    bool nutzername = false;

    // A value as the column compares and keeps it.
    QVariant alsGespeichert(const QVariant& wert) const;
};

struct KatalogTabelle {
    const char* name;        // as the client names it
    const char* quelle;      // the table the statement reads
    std::vector<KatalogSpalte> spalten;
    std::vector<server_protokoll::Art> lesen;
    std::vector<server_protokoll::Art> schreiben;

    const KatalogSpalte* spalte(const QString& spaltenName) const;
    bool darfLesen(server_protokoll::Art art) const;
    bool darfSchreiben(server_protokoll::Art art) const;
};

// The five tables of the online mode and the club's online flag
// ("online_status_xq", read only).
const std::vector<KatalogTabelle>& katalog();
const KatalogTabelle* katalogTabelle(const QString& name);

// The unique key of a table's constraint, by the constraint's name, for the
// text of a refused post ("vereinsnummer, nutzer").
QString eindeutigeSpalten(const QString& constraint);
