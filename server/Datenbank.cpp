#include "Datenbank.h"

#include <QtEndian>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace datenbank_detail {

constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kFloat8 = 701;
constexpr Oid kVarchar = 1043;

QString feld(const PGresult* r, int code)
{
    const char* f = PQresultErrorField(r, code);
    return f ? QString::fromUtf8(f) : QString();
}

[[noreturn]] void werfen(PGconn* c, const PGresult* r)
{
    if (!r)
        throw PgFehler(QStringLiteral("Die Datenbank antwortet nicht: %1").arg(QString::fromUtf8(PQerrorMessage(c))),
                       QString(), QString());
    throw PgFehler(QStringLiteral("Die Datenbank meldet einen Fehler: %1").arg(feld(r, PG_DIAG_MESSAGE_PRIMARY)),
                   feld(r, PG_DIAG_SQLSTATE), feld(r, PG_DIAG_CONSTRAINT_NAME));
}

bool erfolgreich(const PGresult* r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

} // namespace datenbank_detail

PgErgebnis::~PgErgebnis()
{
    PQclear(m_r);
}

int PgErgebnis::zeilen() const
{
    return PQntuples(m_r);
}

int PgErgebnis::spalten() const
{
    return PQnfields(m_r);
}

QString PgErgebnis::name(int spalte) const
{
    return QString::fromUtf8(PQfname(m_r, spalte));
}

dataset_json::ColumnType PgErgebnis::art(int spalte) const
{
    namespace d = datenbank_detail;
    switch (PQftype(m_r, spalte)) {
    case d::kBool:
    case d::kInt2:
    case d::kInt4:
    case d::kInt8:
        return dataset_json::ColumnType::Integer;
    case d::kFloat8:
        return dataset_json::ColumnType::Float;
    case d::kBytea:
        return dataset_json::ColumnType::Blob;
    default:
        return dataset_json::ColumnType::Text;
    }
}

QVariant PgErgebnis::wert(int zeile, int spalte) const
{
    namespace d = datenbank_detail;
    if (PQgetisnull(m_r, zeile, spalte))
        return QVariant();
    const char* p = PQgetvalue(m_r, zeile, spalte);
    const int n = PQgetlength(m_r, zeile, spalte);
    switch (PQftype(m_r, spalte)) {
    case d::kBool:
        return QVariant(qint64(n == 1 && p[0] != 0 ? 1 : 0));
    case d::kInt2:
        return QVariant(qint64(qFromBigEndian<qint16>(p)));
    case d::kInt4:
        return QVariant(qint64(qFromBigEndian<qint32>(p)));
    case d::kInt8:
        return QVariant(qFromBigEndian<qint64>(p));
    case d::kFloat8: {
        const quint64 bits = qFromBigEndian<quint64>(p);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return QVariant(v);
    }
    case d::kBytea:
        return QVariant(QByteArray(p, n));
    default:
        return QVariant(QString::fromUtf8(p, n));
    }
}

qint64 PgErgebnis::betroffen() const
{
    return QByteArray(PQcmdTuples(m_r)).toLongLong();
}

PgVerbindung::PgVerbindung(const QString& verbindung)
{
    m_c = PQconnectdb(verbindung.toUtf8().constData());
    if (PQstatus(m_c) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_c)).trimmed();
        PQfinish(m_c);
        m_c = nullptr;
        throw AppError(QStringLiteral("Keine Verbindung zur Datenbank: %1").arg(text));
    }
    PQsetClientEncoding(m_c, "UTF8");
    // "already exists, skipping" and the like are no news for the log.
    PQsetNoticeProcessor(m_c, [](void*, const char*) {}, nullptr);
}

PgVerbindung::~PgVerbindung()
{
    PQfinish(m_c);
}

void PgVerbindung::pruefen()
{
    if (PQstatus(m_c) == CONNECTION_OK)
        return;
    m_vorbereitet.clear();
    PQreset(m_c);
    if (PQstatus(m_c) != CONNECTION_OK)
        throw AppError(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen."));
    PQsetClientEncoding(m_c, "UTF8");
}

void PgVerbindung::ausfuehren(const QString& sql)
{
    PGresult* r = PQexec(m_c, sql.toUtf8().constData());
    if (!datenbank_detail::erfolgreich(r)) {
        struct Freigabe {
            PGresult* r;
            ~Freigabe() { PQclear(r); }
        } f{r};
        datenbank_detail::werfen(m_c, r);
    }
    PQclear(r);
}

PgErgebnis PgVerbindung::abfrage(const QString& sql, const QVariantList& werte)
{
    auto it = m_vorbereitet.constFind(sql);
    if (it == m_vorbereitet.constEnd()) {
        const QByteArray name = "k" + QByteArray::number(m_vorbereitet.size() + 1);
        PGresult* r = PQprepare(m_c, name.constData(), sql.toUtf8().constData(), static_cast<int>(werte.size()),
                                nullptr);
        PgErgebnis vorbereitung(r);
        if (!r || PQresultStatus(r) != PGRES_COMMAND_OK)
            datenbank_detail::werfen(m_c, r);
        it = m_vorbereitet.insert(sql, name);
    }
    const int n = static_cast<int>(werte.size());
    std::vector<QByteArray> texte(static_cast<std::size_t>(n));
    std::vector<const char*> zeiger(static_cast<std::size_t>(n), nullptr);
    std::vector<int> laengen(static_cast<std::size_t>(n), 0);
    std::vector<int> formate(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const QVariant& w = werte[i];
        const auto k = static_cast<std::size_t>(i);
        if (w.isNull())
            continue;
        switch (w.typeId()) {
        case QMetaType::QByteArray:
            texte[k] = w.toByteArray();   // shares the bytes, no copy
            formate[k] = 1;
            break;
        case QMetaType::Double:
            texte[k] = QByteArray::number(w.toDouble(), 'g', 17);
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            texte[k] = QByteArray::number(w.toLongLong());
            break;
        default:
            texte[k] = w.toString().toUtf8();
        }
        zeiger[k] = texte[k].constData();
        laengen[k] = static_cast<int>(texte[k].size());
    }
    PGresult* r = PQexecPrepared(m_c, it.value().constData(), n, zeiger.data(), laengen.data(), formate.data(), 1);
    PgErgebnis ergebnis(r);
    if (!r || !datenbank_detail::erfolgreich(r))
        datenbank_detail::werfen(m_c, r);
    return ergebnis;
}

PgTransaktion::~PgTransaktion()
{
    if (!m_fertig) {
        try {
            m_v.ausfuehren(QStringLiteral("rollback"));
        } catch (...) {
            // The connection is gone; the database rolls back by itself.
        }
    }
}

void PgTransaktion::commit()
{
    m_v.ausfuehren(QStringLiteral("commit"));
    m_fertig = true;
}
