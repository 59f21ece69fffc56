#pragma once

// The anchor of the write benchmarks: plain SQLite through its C API, not
// the program's database layer. Rows read from a table as stored (each
// value with its type) are inserted again with one prepared statement in
// one transaction, foreign keys on and SQLite's default page cache.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace sqlite_anker {

struct Wert {
    int typ = SQLITE_NULL;
    sqlite3_int64 ganz = 0;
    double zahl = 0;
    QByteArray text;
};

struct Zeilen {
    QByteArray einfuegen; // "insert into t (a, b) values (?, ?)"
    std::vector<std::vector<Wert>> zeilen;
};

[[noreturn]] inline void abbrechen(sqlite3* db, const char* was)
{
    std::fprintf(stderr, "%s: %s\n", was, db ? sqlite3_errmsg(db) : "keine Verbindung");
    std::abort();
}

inline void ausfuehren(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        abbrechen(db, sql);
}

inline sqlite3* oeffnen(const QString& datei)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(datei.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        abbrechen(db, "open");
    ausfuehren(db, "pragma foreign_keys = on");
    return db;
}

// Every row of the table in rowid order, and the insert of all its columns.
inline Zeilen lesen(const QString& datei, const char* tabelle)
{
    sqlite3* db = oeffnen(datei);
    Zeilen r;
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = QByteArray("select * from ") + tabelle + " order by rowid";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        abbrechen(db, sql.constData());
    const int n = sqlite3_column_count(s);
    QByteArray spalten, marken;
    for (int i = 0; i < n; ++i) {
        spalten += (i ? ", " : "") + QByteArray(sqlite3_column_name(s, i));
        marken += i ? ", ?" : "?";
    }
    r.einfuegen = QByteArray("insert into ") + tabelle + " (" + spalten + ") values (" + marken + ")";
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<Wert> z(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Wert& w = z[static_cast<size_t>(i)];
            w.typ = sqlite3_column_type(s, i);
            if (w.typ == SQLITE_INTEGER)
                w.ganz = sqlite3_column_int64(s, i);
            else if (w.typ == SQLITE_FLOAT)
                w.zahl = sqlite3_column_double(s, i);
            else if (w.typ == SQLITE_TEXT || w.typ == SQLITE_BLOB)
                w.text = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
        }
        r.zeilen.push_back(std::move(z));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return r;
}

// The rows inserted into the open database in one transaction.
inline void einfuegen(sqlite3* db, const Zeilen& r)
{
    ausfuehren(db, "begin");
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, r.einfuegen.constData(), -1, &s, nullptr) != SQLITE_OK)
        abbrechen(db, r.einfuegen.constData());
    for (const std::vector<Wert>& z : r.zeilen) {
        for (size_t i = 0; i < z.size(); ++i) {
            const Wert& w = z[i];
            const int p = static_cast<int>(i) + 1;
            switch (w.typ) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(s, p, w.ganz);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(s, p, w.zahl);
                break;
            case SQLITE_TEXT:
                sqlite3_bind_text(s, p, w.text.constData(), static_cast<int>(w.text.size()), SQLITE_STATIC);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(s, p, w.text.constData(), static_cast<int>(w.text.size()), SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(s, p);
                break;
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE)
            abbrechen(db, r.einfuegen.constData());
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    ausfuehren(db, "commit");
}

// A fresh copy of the file, replacing an older one.
inline void kopieren(const QString& von, const QString& nach)
{
    QFile::remove(nach);
    if (!QFile::copy(von, nach)) {
        std::fprintf(stderr, "Kopie von %s fehlgeschlagen\n", qPrintable(von));
        std::abort();
    }
}

} // namespace sqlite_anker
