#include "data/Datenstand.h"

#include "platform/AppError.h"
#include "platform/crypto/LibCrypto.h"
#include "platform/sql/Database.h"

#include <QHash>
#include <QResource>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace datenstand_detail {

const QString kTabelle = QStringLiteral("datenstand");

// Values gathered in pieces for the hash. A check of what changed by
// accident, not a seal against a forger: SHA-1 is fast and plenty for that.
// The values go into a plain buffer and OpenSSL's SHA-1 (which uses the
// processor's SHA instructions): the start hashes the reference tables each
// time, and the toolkit's containers and its own SHA-1 took most of that.
class Pruefsumme {
public:
    Pruefsumme()
    {
        m_puffer.reserve(kBlock + 4096);
        if (!m_ctx || m_lib.EVP_DigestInit_ex(m_ctx.get(), m_lib.EVP_sha1(), nullptr) != 1)
            throw AppError(QStringLiteral("Die Prüfsumme der Daten kann nicht gebildet werden."));
    }

    void anhaengen(const void* daten, size_t laenge) { m_puffer.append(static_cast<const char*>(daten), laenge); }
    void anhaengen(char c) { m_puffer.push_back(c); }
    void anhaengen(const QByteArray& b) { anhaengen(b.constData(), size_t(b.size())); }
    // A value of a kind with its bytes.
    template <class T>
    void wert(char art, const T& v)
    {
        char stueck[1 + sizeof(T)];
        stueck[0] = art;
        std::memcpy(stueck + 1, &v, sizeof(T));
        anhaengen(stueck, sizeof stueck);
    }

    void weiter()
    {
        if (m_puffer.size() >= kBlock)
            leeren();
    }
    QByteArray ergebnis()
    {
        leeren();
        unsigned char hash[EVP_MAX_MD_SIZE];
        unsigned int laenge = 0;
        if (m_lib.EVP_DigestFinal_ex(m_ctx.get(), hash, &laenge) != 1)
            throw AppError(QStringLiteral("Die Prüfsumme der Daten kann nicht gebildet werden."));
        return QByteArray(reinterpret_cast<const char*>(hash), int(laenge)).toHex();
    }

private:
    static constexpr size_t kBlock = 65536;

    void leeren()
    {
        if (!m_puffer.empty() && m_lib.EVP_DigestUpdate(m_ctx.get(), m_puffer.data(), m_puffer.size()) != 1)
            throw AppError(QStringLiteral("Die Prüfsumme der Daten kann nicht gebildet werden."));
        m_puffer.clear();
    }

    const crypto::LibCrypto& m_lib = crypto::libcrypto();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_ctx{m_lib.EVP_MD_CTX_new(), m_lib.EVP_MD_CTX_free};
    std::string m_puffer;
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
    int rc;
    while ((rc = sqlite3_step(a.s)) == SQLITE_ROW) {
        for (int i = 0; i < spalten; ++i) {
            switch (sqlite3_column_type(a.s, i)) {
            case SQLITE_INTEGER:
                summe.wert('i', sqlite3_int64(sqlite3_column_int64(a.s, i)));
                break;
            case SQLITE_FLOAT:
                summe.wert('r', sqlite3_column_double(a.s, i));
                break;
            case SQLITE_TEXT: {
                const auto* t = sqlite3_column_text(a.s, i);
                const sqlite3_int64 laenge = sqlite3_column_bytes(a.s, i);
                summe.wert('t', laenge);
                summe.anhaengen(t, size_t(laenge));
                break;
            }
            case SQLITE_BLOB: {
                const void* b = sqlite3_column_blob(a.s, i);
                const sqlite3_int64 laenge = sqlite3_column_bytes(a.s, i);
                summe.wert('b', laenge);
                summe.anhaengen(b, size_t(laenge));
                break;
            }
            default:
                summe.anhaengen('n');
            }
        }
        summe.weiter();
    }
    if (rc != SQLITE_DONE)
        db.raise(sql);
}

// ---- hashes kept from a helper thread ----------------------------------------

// What stands for a database file's content: the same file (device and
// inode) and its change counter (the header's bytes 24 to 27, raised by
// every commit in rollback-journal mode).
struct Stempel {
    Database::FileIdentity datei;
    quint32 zaehler = 0;
    bool operator==(const Stempel&) const = default;
};

// The header read through the connection's own file handle: opening the file
// anew and closing it would drop the connection's locks.
std::optional<Stempel> stempel(Database& db)
{
    const std::optional<Database::FileIdentity> kennung = Database::fileIdentity(db.fileName());
    if (!kennung)
        return std::nullopt;
    sqlite3_file* datei = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &datei) != SQLITE_OK || !datei
        || !datei->pMethods)
        return std::nullopt;
    unsigned char kopf[4];
    if (datei->pMethods->xRead(datei, kopf, 4, 24) != SQLITE_OK)
        return std::nullopt;
    Stempel s;
    s.datei = *kennung;
    s.zaehler = (quint32(kopf[0]) << 24) | (quint32(kopf[1]) << 16) | (quint32(kopf[2]) << 8) | quint32(kopf[3]);
    return s;
}

struct Vorrat {
    Stempel stempel;
    QHash<QByteArray, QByteArray> werte;
};

std::mutex& vorratSperre()
{
    static std::mutex m;
    return m;
}

std::optional<Vorrat>& vorrat()
{
    static std::optional<Vorrat> v;
    return v;
}

// The kept hashes being taken on this thread.
thread_local Vorrat* sammeln = nullptr;

QByteArray tabellenSchluessel(const QStringList& namen)
{
    return "t\n" + namen.join(u'\n').toUtf8();
}

QByteArray quellenSchluessel(const QStringList& ressourcen, const QString& zusatz)
{
    return "q\n" + ressourcen.join(u'\n').toUtf8() + "\n\n" + zusatz.toUtf8();
}

// A kept hash of what the connection reads now: only while the file holds
// what it held when the hash was taken and the connection is not in the
// middle of writing (what it wrote but has not committed is not in the file).
// Each is given once: the start asks once, and a file put in place later
// could come with the same inode and change counter.
std::optional<QByteArray> gehalten(Database& db, const QByteArray& schluessel)
{
    const std::lock_guard sperre(vorratSperre());
    std::optional<Vorrat>& v = vorrat();
    if (!v || !v->werte.contains(schluessel) || !db.isOpen()
        || sqlite3_txn_state(db.handle(), "main") == SQLITE_TXN_WRITE)
        return std::nullopt;
    const QByteArray wert = v->werte.take(schluessel);
    if (stempel(db) != v->stempel)
        return std::nullopt;
    return wert;
}

// A kept result of a function of its arguments alone.
std::optional<QByteArray> gehalten(const QByteArray& schluessel)
{
    const std::lock_guard sperre(vorratSperre());
    const std::optional<Vorrat>& v = vorrat();
    if (!v || !v->werte.contains(schluessel))
        return std::nullopt;
    return v->werte.value(schluessel);
}

void behalten(const QByteArray& schluessel, const QByteArray& wert)
{
    if (sammeln)
        sammeln->werte.insert(schluessel, wert);
}

} // namespace datenstand_detail

namespace Datenstand {

void vorbereiten() noexcept
{
    try {
        datenstand_detail::Pruefsumme().ergebnis();
    } catch (const std::exception&) {
        // The first real check sum meets the same fault and reports it.
    }
}

QByteArray quelle(const QStringList& ressourcen, const QString& zusatz)
{
    const QByteArray schluessel = datenstand_detail::quellenSchluessel(ressourcen, zusatz);
    if (std::optional<QByteArray> wert = datenstand_detail::gehalten(schluessel))
        return *wert;
    datenstand_detail::Pruefsumme summe;
    summe.anhaengen(zusatz.toUtf8());
    for (const QString& name : ressourcen) {
        // The bytes as compiled in (compressed or not) stand for the text:
        // nothing needs unpacking.
        const QResource r(name);
        if (!r.isValid())
            throw AppError(QStringLiteral("Die Datei \"%1\" fehlt im Programm. Bitte installieren Sie das Programm "
                                          "erneut.")
                               .arg(name));
        summe.anhaengen(QByteArray("\n") + name.toUtf8() + '\n' + QByteArray::number(int(r.compressionAlgorithm()))
                        + '\n');
        summe.anhaengen(r.data(), size_t(r.size()));
        summe.weiter();
    }
    const QByteArray wert = summe.ergebnis();
    datenstand_detail::behalten(schluessel, wert);
    return wert;
}

QByteArray schema(Database& db)
{
    const QByteArray schluessel("s");
    if (std::optional<QByteArray> wert = datenstand_detail::gehalten(db, schluessel))
        return *wert;
    datenstand_detail::Pruefsumme summe;
    datenstand_detail::werteAnhaengen(
        summe, db, QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by type, name"));
    const QByteArray wert = summe.ergebnis();
    datenstand_detail::behalten(schluessel, wert);
    return wert;
}

QByteArray tabellen(Database& db, const QStringList& namen)
{
    const QByteArray schluessel = datenstand_detail::tabellenSchluessel(namen);
    if (std::optional<QByteArray> wert = datenstand_detail::gehalten(db, schluessel))
        return *wert;
    datenstand_detail::Pruefsumme summe;
    for (const QString& name : namen) {
        summe.anhaengen(name.toUtf8() + '\n');
        datenstand_detail::werteAnhaengen(summe, db,
                                       QStringLiteral("select type, name, sql from sqlite_master where lower(tbl_name) "
                                                      "= lower(?) order by type, name"),
                                       name);
        datenstand_detail::werteAnhaengen(
            summe, db, QStringLiteral("select rowid, * from %1 order by rowid").arg(Database::quoted(name)));
    }
    const QByteArray wert = summe.ergebnis();
    datenstand_detail::behalten(schluessel, wert);
    return wert;
}

void vorratAnlegen(Database& db, const std::function<void(Database&)>& rechnen) noexcept
{
    namespace d = datenstand_detail;
    try {
        // In WAL mode commits leave the change counter as it is.
        if (db.scalar(QStringLiteral("pragma journal_mode")).toString().compare(u"wal", Qt::CaseInsensitive) == 0)
            return;
        d::Vorrat neu;
        // One read transaction: no commit can come between the stamp and the
        // hashes.
        db.exec(QStringLiteral("begin"));
        const std::optional<d::Stempel> s = d::stempel(db);
        if (!s) {
            db.exec(QStringLiteral("rollback"));
            return;
        }
        neu.stempel = *s;
        d::sammeln = &neu;
        try {
            rechnen(db);
        } catch (...) {
            d::sammeln = nullptr;
            throw;
        }
        d::sammeln = nullptr;
        db.exec(QStringLiteral("rollback"));
        const std::lock_guard sperre(d::vorratSperre());
        d::vorrat() = std::move(neu);
    } catch (const std::exception&) {
        // Nothing kept: the start reads everything itself and reports what
        // fails. A transaction left open ends with the statement that failed
        // or is rolled back here.
        if (db.isOpen() && !sqlite3_get_autocommit(db.handle()))
            sqlite3_exec(db.handle(), "rollback", nullptr, nullptr, nullptr);
    }
}

void vorratVerwerfen()
{
    const std::lock_guard sperre(datenstand_detail::vorratSperre());
    datenstand_detail::vorrat().reset();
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
