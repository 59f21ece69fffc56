#pragma once

#include <QStringList>
#include <functional>

class PgVerbindung;

// The advisory lock under which a start changes the schema: two starts
// that change it at once take turns.
constexpr int kSchemaAenderungsSperre = 20240615;

// How long a start waits for the server's tables when it must change them
// while other connections use them (a running server's saves, another
// start).
struct SchemaFristen {
    // The longest one attempt waits for a table; the requests of a running
    // server that queue behind the attempt wait at most this long.
    int versuchMs = 5000;
    // Attempts are made for this long in all, then the start gives up.
    int gesamtMs = 120000;

    // A third of the statement limit per attempt (so that a running
    // server's statements waiting behind it never reach their own limit),
    // eight statement limits in all.
    static SchemaFristen ausZeitlimit(int zeitlimitSekunden);
};

// Brings the server's tables to what it needs: it reads the catalog first
// and changes only what is missing (a table, a column, an index, a storage
// mode), and trims the user names kept before names were trimmed. With
// nothing to change it takes no lock on any table, so that it never holds
// up a server running on the same database. Changes run in one
// transaction, one start at a time, each attempt waiting for the tables
// at most fristen.versuchMs; when they stay busy for fristen.gesamtMs, it
// raises an AppError that says so and nothing is changed. warten is told
// once when it has to wait. Answers what it changed, for the log.
QStringList schemaEinrichten(PgVerbindung& db, const SchemaFristen& fristen = SchemaFristen::ausZeitlimit(15),
                             const std::function<void(const QString&)>& warten = {});

