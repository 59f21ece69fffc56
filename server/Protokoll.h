#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// The server's log for its operator: one line on standard error (systemd
// keeps it in the journal) for every refused request and every fault.
// A line names the time, the client's address, the call, the status, the
// club where it is known, and the German text of the answer or the
// fault's cause. It never holds a password, key, session id, cipher text
// or a value from the database: callers pass only the call's name (never
// its parameters) and texts of the server's own.
void protokollZeile(const QHostAddress& adresse, const QByteArray& aufruf, int status, qint64 verein,
                    const QString& text);

// A line of the server's own, not of a request: its start and stop, and
// what becomes of its database connections. quelle names who speaks
// ("Server", "Datenbank"); the same rules hold for the text.
void protokollEreignis(const QString& quelle, const QString& text);
