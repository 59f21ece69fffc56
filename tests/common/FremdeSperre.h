#pragma once

// Another program (a backup or synchronisation tool) that holds the club
// database with an exclusive lock: the program can neither read nor write
// it until the lock is given up.

#include <QString>
#include <functional>

class Database;
struct sqlite3;

class FremdeSperre {
public:
    explicit FremdeSperre(const QString& datei);
    ~FremdeSperre();
    FremdeSperre(const FremdeSperre&) = delete;
    FremdeSperre& operator=(const FremdeSperre&) = delete;

    bool gehalten() const { return m_gehalten; }
    void freigeben();

private:
    sqlite3* m_db = nullptr;
    bool m_gehalten = false;
};

// The program meets such a lock at once instead of waiting for it to go,
// which would only slow a test down.
void sperrenSofortMelden(Database& db);
// As sperrenSofortMelden, but the program waits once, and the step runs
// while it waits (what the user does meanwhile: keys he types are queued
// for the window as the window system queues them).
void waehrendDesWartens(Database& db, std::function<void()> schritt);

// The start of the message that the program shows for such a lock.
QString gesperrtMeldung();

