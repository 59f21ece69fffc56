#pragma once

// The anchor of the write benchmarks: plain SQLite through its C API, not
// the program's database layer. Rows read from a table as stored (each
// value with its type) are inserted again with one prepared statement in
// one transaction, foreign keys on and SQLite's default page cache; the
// rows a run changed are written again the same way, by their rowid.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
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

// A statement prepared on the open database.
inline sqlite3_stmt* vorbereiten(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        abbrechen(db, sql.constData());
    return s;
}

inline Wert spalte(sqlite3_stmt* s, int i)
{
    Wert w;
    w.typ = sqlite3_column_type(s, i);
    if (w.typ == SQLITE_INTEGER)
        w.ganz = sqlite3_column_int64(s, i);
    else if (w.typ == SQLITE_FLOAT)
        w.zahl = sqlite3_column_double(s, i);
    else if (w.typ == SQLITE_TEXT || w.typ == SQLITE_BLOB)
        w.text = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
    return w;
}

inline bool gleich(const Wert& a, const Wert& b)
{
    if (a.typ != b.typ)
        return false;
    switch (a.typ) {
    case SQLITE_INTEGER:
        return a.ganz == b.ganz;
    case SQLITE_FLOAT:
        return a.zahl == b.zahl;
    case SQLITE_NULL:
        return true;
    default:
        return a.text == b.text;
    }
}

inline void binden(sqlite3_stmt* s, int p, const Wert& w)
{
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

// Every row of the table in rowid order, its rowid first when `mitRowid`,
// and the insert of all its columns.
inline Zeilen lesen(const QString& datei, const char* tabelle, bool mitRowid = false)
{
    sqlite3* db = oeffnen(datei);
    Zeilen r;
    sqlite3_stmt* s = vorbereiten(db, QByteArray("select ") + (mitRowid ? "rowid, " : "") + "* from " + tabelle
                                          + " order by rowid");
    const int n = sqlite3_column_count(s);
    QByteArray spalten, marken;
    for (int i = mitRowid ? 1 : 0; i < n; ++i) {
        spalten += (spalten.isEmpty() ? "" : ", ") + QByteArray(sqlite3_column_name(s, i));
        marken += marken.isEmpty() ? "?" : ", ?";
    }
    r.einfuegen = QByteArray("insert into ") + tabelle + " (" + spalten + ") values (" + marken + ")";
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<Wert> z;
        z.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            z.push_back(spalte(s, i));
        r.zeilen.push_back(std::move(z));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return r;
}

// The rows inserted into the open database, inside the caller's transaction.
inline void einfuegenOhneTransaktion(sqlite3* db, const Zeilen& r)
{
    sqlite3_stmt* s = vorbereiten(db, r.einfuegen);
    for (const std::vector<Wert>& z : r.zeilen) {
        for (size_t i = 0; i < z.size(); ++i)
            binden(s, static_cast<int>(i) + 1, z[i]);
        if (sqlite3_step(s) != SQLITE_DONE)
            abbrechen(db, r.einfuegen.constData());
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

// The rows inserted into the open database in one transaction.
inline void einfuegen(sqlite3* db, const Zeilen& r)
{
    ausfuehren(db, "begin");
    einfuegenOhneTransaktion(db, r);
    ausfuehren(db, "commit");
}

// The writes that turn one state of a table into another: each changed row
// updated by its rowid in just the columns that differ (one statement per
// set of columns), new rows inserted, rows gone deleted.
struct Aenderungen {
    struct Gruppe {
        QByteArray aendern; // "update t set a = ?, b = ? where rowid = ?"
        std::vector<std::vector<Wert>> zeilen; // the new values, then the rowid
    };
    std::vector<Gruppe> gruppen;
    Zeilen neu;
    QByteArray loeschen;
    std::vector<sqlite3_int64> weg;
    size_t geaendert = 0;
};

inline Aenderungen unterschied(const QString& vorher, const QString& nachher, const char* tabelle)
{
    const Zeilen alt = lesen(vorher, tabelle, true);
    const Zeilen jetzt = lesen(nachher, tabelle, true);
    sqlite3* db = oeffnen(nachher);
    sqlite3_stmt* s = vorbereiten(db, QByteArray("select * from ") + tabelle + " limit 0");
    std::vector<QByteArray> namen;
    for (int i = 0; i < sqlite3_column_count(s); ++i)
        namen.emplace_back(sqlite3_column_name(s, i));
    sqlite3_finalize(s);
    sqlite3_close(db);

    Aenderungen a;
    a.neu.einfuegen = jetzt.einfuegen;
    a.loeschen = QByteArray("delete from ") + tabelle + " where rowid = ?";
    std::vector<std::pair<std::vector<size_t>, size_t>> gruppeNachSpalten;
    const auto rowid = [](const std::vector<Wert>& z) { return z.front().ganz; };
    size_t i = 0, j = 0;
    while (i < alt.zeilen.size() || j < jetzt.zeilen.size()) {
        if (j == jetzt.zeilen.size() || (i < alt.zeilen.size() && rowid(alt.zeilen[i]) < rowid(jetzt.zeilen[j]))) {
            a.weg.push_back(rowid(alt.zeilen[i++]));
            continue;
        }
        const std::vector<Wert>& n = jetzt.zeilen[j++];
        if (i == alt.zeilen.size() || rowid(n) < rowid(alt.zeilen[i])) {
            a.neu.zeilen.emplace_back(n.begin() + 1, n.end());
            continue;
        }
        const std::vector<Wert>& o = alt.zeilen[i++];
        std::vector<size_t> spalten;
        for (size_t k = 1; k < n.size(); ++k)
            if (!gleich(o[k], n[k]))
                spalten.push_back(k);
        if (spalten.empty())
            continue;
        auto g = std::find_if(gruppeNachSpalten.begin(), gruppeNachSpalten.end(),
                              [&spalten](const auto& p) { return p.first == spalten; });
        if (g == gruppeNachSpalten.end()) {
            QByteArray setzen;
            for (const size_t k : spalten)
                setzen += (setzen.isEmpty() ? "" : ", ") + namen[k - 1] + " = ?";
            a.gruppen.push_back({QByteArray("update ") + tabelle + " set " + setzen + " where rowid = ?", {}});
            gruppeNachSpalten.emplace_back(spalten, a.gruppen.size() - 1);
            g = gruppeNachSpalten.end() - 1;
        }
        std::vector<Wert> werte;
        for (const size_t k : spalten)
            werte.push_back(n[k]);
        werte.push_back(n.front());
        a.gruppen[g->second].zeilen.push_back(std::move(werte));
        ++a.geaendert;
    }
    return a;
}

// The writes applied to the open database, inside the caller's transaction.
inline void anwenden(sqlite3* db, const Aenderungen& a)
{
    for (const Aenderungen::Gruppe& g : a.gruppen) {
        sqlite3_stmt* s = vorbereiten(db, g.aendern);
        for (const std::vector<Wert>& z : g.zeilen) {
            for (size_t i = 0; i < z.size(); ++i)
                binden(s, static_cast<int>(i) + 1, z[i]);
            if (sqlite3_step(s) != SQLITE_DONE)
                abbrechen(db, g.aendern.constData());
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    sqlite3_stmt* s = vorbereiten(db, a.loeschen);
    for (const sqlite3_int64 r : a.weg) {
        sqlite3_bind_int64(s, 1, r);
        if (sqlite3_step(s) != SQLITE_DONE)
            abbrechen(db, a.loeschen.constData());
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    einfuegenOhneTransaktion(db, a.neu);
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
