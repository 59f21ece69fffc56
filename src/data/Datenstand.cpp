#include "data/Datenstand.h"

#include "platform/AppError.h"
#include "platform/sql/Database.h"

#include <QCryptographicHash>
#include <QResource>
#include <sqlite3.h>

namespace datenstand_detail {

const QString kTabelle = QStringLiteral("datenstand");

// Values gathered in pieces for the hash. A check of what changed by
// accident, not a seal against a forger: SHA-1 is fast and plenty for that.
class Pruefsumme {
public:
    QByteArray& puffer() { return m_puffer; }
    void weiter()
    {
        if (m_puffer.size() < 65536)
            return;
        m_hash.addData(m_puffer);
        m_puffer.resize(0);
    }
    QByteArray ergebnis()
    {
        m_hash.addData(m_puffer);
        m_puffer.resize(0);
        return m_hash.result().toHex();
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
    QByteArray m_puffer;
};

struct Anweisung {
    sqlite3_stmt* s = nullptr;
    ~Anweisung() { sqlite3_finalize(s); }
};

// Every value of every row into the sum, each with its storage class, a real
// number with all of its bits.
void werteAnhaengen(Pruefsumme& summe, Database& db, const QString& sql, const QString& wert = QString())
{
    Anweisung a;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), text.constData(), static_cast<int>(text.size()), &a.s, nullptr) != SQLITE_OK)
        db.raise(sql);
    const QByteArray gebunden = wert.toUtf8();
    if (!wert.isNull()
        && sqlite3_bind_text(a.s, 1, gebunden.constData(), static_cast<int>(gebunden.size()), SQLITE_TRANSIENT)
               != SQLITE_OK)
        db.raise(sql);
    const int spalten = sqlite3_column_count(a.s);
    QByteArray& werte = summe.puffer();
    const auto anhaengen = [&werte](char art, const void* daten, qsizetype laenge) {
        werte.append(art);
        werte.append(static_cast<const char*>(daten), laenge);
    };
    int rc;
    while ((rc = sqlite3_step(a.s)) == SQLITE_ROW) {
        for (int i = 0; i < spalten; ++i) {
            switch (sqlite3_column_type(a.s, i)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(a.s, i);
                anhaengen('i', &v, sizeof v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(a.s, i);
                anhaengen('r', &v, sizeof v);
                break;
            }
            case SQLITE_TEXT: {
                const auto* t = sqlite3_column_text(a.s, i);
                const sqlite3_int64 laenge = sqlite3_column_bytes(a.s, i);
                anhaengen('t', &laenge, sizeof laenge);
                werte.append(reinterpret_cast<const char*>(t), laenge);
                break;
            }
            case SQLITE_BLOB: {
                const void* b = sqlite3_column_blob(a.s, i);
                const sqlite3_int64 laenge = sqlite3_column_bytes(a.s, i);
                anhaengen('b', &laenge, sizeof laenge);
                werte.append(static_cast<const char*>(b), laenge);
                break;
            }
            default:
                werte.append('n');
            }
        }
        summe.weiter();
    }
    if (rc != SQLITE_DONE)
        db.raise(sql);
}

} // namespace datenstand_detail

namespace Datenstand {

QByteArray quelle(const QStringList& ressourcen, const QString& zusatz)
{
    datenstand_detail::Pruefsumme summe;
    QByteArray& werte = summe.puffer();
    werte = zusatz.toUtf8();
    for (const QString& name : ressourcen) {
        // The bytes as compiled in (compressed or not) stand for the text:
        // nothing needs unpacking.
        const QResource r(name);
        if (!r.isValid())
            throw AppError(QStringLiteral("Die Datei \"%1\" fehlt im Programm. Bitte installieren Sie das Programm "
                                          "erneut.")
                               .arg(name));
        werte += QByteArray("\n") + name.toUtf8() + '\n' + QByteArray::number(int(r.compressionAlgorithm())) + '\n';
        werte.append(reinterpret_cast<const char*>(r.data()), r.size());
        summe.weiter();
    }
    return summe.ergebnis();
}

QByteArray schema(Database& db)
{
    datenstand_detail::Pruefsumme summe;
    datenstand_detail::werteAnhaengen(
        summe, db, QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by type, name"));
    return summe.ergebnis();
}

QByteArray tabellen(Database& db, const QStringList& namen)
{
    datenstand_detail::Pruefsumme summe;
    for (const QString& name : namen) {
        summe.puffer() += name.toUtf8() + '\n';
        datenstand_detail::werteAnhaengen(summe, db,
                                       QStringLiteral("select type, name, sql from sqlite_master where lower(tbl_name) "
                                                      "= lower(?) order by type, name"),
                                       name);
        datenstand_detail::werteAnhaengen(
            summe, db, QStringLiteral("select rowid, * from %1 order by rowid").arg(Database::quoted(name)));
    }
    return summe.ergebnis();
}

bool gilt(Database& db, const QString& art, const QByteArray& quelle, const QByteArray& inhalt)
{
    if (!db.hasTable(datenstand_detail::kTabelle))
        return false;
    const QVariantList z =
        db.firstRow(QStringLiteral("select quelle, inhalt from datenstand where art = ?"), {art});
    return z.size() == 2 && z[0].toByteArray() == quelle && z[1].toByteArray() == inhalt;
}

void merken(Database& db, const QString& art, const QByteArray& quelle, const QByteArray& inhalt)
{
    if (!db.hasTable(datenstand_detail::kTabelle))
        return;
    db.exec(QStringLiteral("insert or replace into datenstand (art, quelle, inhalt) values (?, ?, ?)"),
            {art, QString::fromLatin1(quelle), QString::fromLatin1(inhalt)});
}

} // namespace Datenstand
