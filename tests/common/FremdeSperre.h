#pragma once

// Another program (a backup or synchronisation tool) that holds the club
// database with an exclusive lock: the program can neither read nor write
// it until the lock is given up. Held as a write lock (another program in
// the middle of its own write), it lets the program read and refuses only
// its writes: a click then gets as far as its first write.

#include <QString>
#include <functional>
#include <memory>

class Database;
struct sqlite3;

class FremdeSperre {
public:
    enum class Art { Exklusiv, Schreiben };
    explicit FremdeSperre(const QString& datei, Art art = Art::Exklusiv);
    ~FremdeSperre();
    FremdeSperre(const FremdeSperre&) = delete;
    FremdeSperre& operator=(const FremdeSperre&) = delete;

    bool gehalten() const { return m_gehalten; }
    void freigeben();

private:
    sqlite3* m_db = nullptr;
    bool m_gehalten = false;
};

// Such a program that takes the data file while a click is under way: just
// before the program's n-th statement, at the first moment from then on when
// the program holds no lock on the file (no transaction open, no other
// statement running). Never once `ende` holds at a statement.
class SperreImKlick {
public:
    SperreImKlick(Database& db, const QString& datei, int n, std::function<bool()> ende = {});
    ~SperreImKlick();
    SperreImKlick(const SperreImKlick&) = delete;
    SperreImKlick& operator=(const SperreImKlick&) = delete;

    bool genommen() const { return m_sperre && m_sperre->gehalten(); }
    void freigeben();

private:
    static int anweisung(unsigned, void* selbst, void* jetzt, void*);

    sqlite3* m_db;
    QString m_datei;
    int m_n;
    std::function<bool()> m_ende;
    bool m_beendet = false;
    int m_gezaehlt = 0;
    std::unique_ptr<FremdeSperre> m_sperre;
};

// Such a program that takes the data file (exclusively) at the first
// statement from the one on at which `ab` holds (it gets the statement's
// text), at which the program holds no lock on the file, not even a
// transaction begun that has not read yet.
class SperreAb {
public:
    SperreAb(Database& db, const QString& datei, std::function<bool(const QString& sql)> ab);
    ~SperreAb();
    SperreAb(const SperreAb&) = delete;
    SperreAb& operator=(const SperreAb&) = delete;

    bool genommen() const { return m_sperre && m_sperre->gehalten(); }
    // How many statements the program began while it watched, the one it
    // took the file before included: a sweep that goes on from the next one
    // meets each moment once.
    int anweisungen() const { return m_anweisungen; }

private:
    static int anweisung(unsigned, void* selbst, void* jetzt, void* text);

    sqlite3* m_db;
    QString m_datei;
    std::function<bool(const QString&)> m_ab;
    bool m_scharf = false;
    int m_anweisungen = 0;
    std::unique_ptr<FremdeSperre> m_sperre;
};

// Runs the click once with the lock taken before its first statement, once
// before its second, and so on, until a click runs whole without meeting the
// lock; after each refused click the check runs (n counts from 1), then the
// lock goes. Returns how many clicks were refused. With `ende`, the rounds
// end at the first statement where it holds.
int beiJederAnweisungGesperrt(Database& db, const QString& datei, const std::function<void()>& klick,
                              const std::function<void(int n)>& nachDerAblehnung,
                              const std::function<bool()>& ende = {});

// The program meets such a lock at once instead of waiting for it to go,
// which would only slow a test down.
void sperrenSofortMelden(Database& db);
// As sperrenSofortMelden, but the program waits once, and the step runs
// while it waits (what the user does meanwhile: keys he types are queued
// for the window as the window system queues them).
void waehrendDesWartens(Database& db, std::function<void()> schritt);

// The start of the message that the program shows for such a lock.
QString gesperrtMeldung();

