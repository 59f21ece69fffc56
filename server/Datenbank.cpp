/*
 * Runs SQL on PostgreSQL through libpq's send-and-poll calls, so that the wait for a statement's
 * answer can end at a deadline. Both ausfuehren() and abfrage() send through warten(), which hands
 * back one result; a refused one goes to abgelehnt(), a lost or silent connection to aufgeben(),
 * and both throw PgFehler. Prepared statement names, m_verkehr and m_abgerissen describe the
 * current connection and are reset by verbinden(), while m_erledigt counts on across connections.
 * A caller runs pruefen() before its statements, since aufgeben() and entlasten() leave no
 * connection behind.
 */
#include "Datenbank.h"

#include <QDeadlineTimer>
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace datenbank_detail {

// PostgreSQL's type numbers as PQftype() reports them. Types not named in art() and wert() are
// read as text, so a query has to cast a type whose binary form is not text, such as numeric, to
// one that is handled.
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
    // Without a result there is no SQLSTATE; the empty one makes the PgFehler unerreichbar().
    if (!r)
        throw PgFehler(QStringLiteral("Die Datenbank antwortet nicht: %1").arg(QString::fromUtf8(PQerrorMessage(c))),
                       QString(), QString());
    // The fields are copied into the exception, so the result may be freed while the stack
    // unwinds.
    throw PgFehler(QStringLiteral("Die Datenbank meldet einen Fehler: %1").arg(feld(r, PG_DIAG_MESSAGE_PRIMARY)),
                   feld(r, PG_DIAG_SQLSTATE), feld(r, PG_DIAG_CONSTRAINT_NAME));
}

bool erfolgreich(const PGresult* r)
{
    const ExecStatusType s = PQresultStatus(r);
    // A query that finds no rows still ends in PGRES_TUPLES_OK. An empty statement or a missing
    // result counts as a failure.
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// The database gets this long beyond its own statement limit to say so
// before the connection stops waiting.
constexpr int kNachfristMs = 2000;

// Waits until the connection's socket is readable (or writable); false
// when the deadline passed first.
bool warteAufSocket(PGconn* c, bool schreiben, const QDeadlineTimer& frist, bool& lesbar)
{
    // Input is watched while sending too: if the database is itself blocked on sending, neither
    // side would get on until its data is read.
    pollfd p{PQsocket(c), static_cast<short>(POLLIN | (schreiben ? POLLOUT : 0)), 0};
    for (;;) {
        const qint64 rest = frist.isForever() ? -1 : frist.remainingTime();
        if (rest == 0)
            return false;
        // The wait is cut to 1000000 ms so that it fits poll()'s int; the loop then goes round
        // with what is left of the deadline.
        const int r = ::poll(&p, 1, rest < 0 ? -1 : static_cast<int>(std::min<qint64>(rest, 1000000)));
        if (r > 0) {
            // An error or hang-up counts as readable, so that the caller's PQconsumeInput() runs
            // into the fault and libpq words it.
            lesbar = (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
            return true;
        }
        if (r < 0 && errno != EINTR)
            return true;   // libpq reports the socket's fault
    }
}

} // namespace datenbank_detail

PgErgebnis::~PgErgebnis()
{
    // A result that was moved from holds null, which PQclear() accepts.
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
    // Must agree with wert(): a bool is announced as Integer because wert() delivers it as 0 or 1.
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
    // Has to come first: for a null, PQgetvalue() points to an empty string, and reading a number
    // of 8 bytes there would run past its end.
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
        // Binary numbers arrive with the highest byte first: the bytes 00 00 01 00 give 256 on any
        // machine.
        return QVariant(qint64(qFromBigEndian<qint32>(p)));
    case d::kInt8:
        return QVariant(qFromBigEndian<qint64>(p));
    case d::kFloat8: {
        // The eight bytes are put in order as an integer and then copied bit for bit; a conversion
        // would change the value. 3F F0 and six zero bytes give 1.0.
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

QVariant PgErgebnis::wertGeliehen(int zeile, int spalte) const
{
    // A null goes on to wert(), so that it stays an invalid QVariant and does not become an empty
    // byte array.
    if (PQftype(m_r, spalte) == datenbank_detail::kBytea && !PQgetisnull(m_r, zeile, spalte))
        return QVariant(QByteArray::fromRawData(PQgetvalue(m_r, zeile, spalte), PQgetlength(m_r, zeile, spalte)));
    return wert(zeile, spalte);
}

qint64 PgErgebnis::betroffen() const
{
    // For a statement that reports no row count libpq gives an empty text, which becomes 0.
    return QByteArray(PQcmdTuples(m_r)).toLongLong();
}

PgVerbindung::PgVerbindung(const QString& verbindung, int zeitlimitMs, int verbindungsZeitlimitMs,
                           PgBeobachter beobachter)
    : m_verbindung(verbindung),
      m_zeitlimitMs(zeitlimitMs),
      m_verbindungsZeitlimitMs(verbindungsZeitlimitMs),
      m_beobachter(std::move(beobachter))
{
    verbinden();
}

PgVerbindung::~PgVerbindung()
{
    PQfinish(m_c);
}

void PgVerbindung::verbinden()
{
    PQfinish(m_c);
    m_c = nullptr;
    // The names belong to the old connection's session; kept, they would make abfrage() run
    // statements the new one does not know.
    m_vorbereitet.clear();
    m_verkehr = 0;
    m_abgerissen = false;
    // The operator's text is expanded in place of dbname; the time limit
    // given here comes after it and holds.
    const QByteArray text = m_verbindung.toUtf8();
    // Rounded up to whole seconds, at least 2: 2001 ms give 3, 500 ms give 2. A limit of 0 or less
    // ends the list of keywords before connect_timeout.
    const QByteArray sekunden = QByteArray::number(std::max(2, (m_verbindungsZeitlimitMs + 999) / 1000));
    const char* schluessel[] = {"application_name", "dbname", "connect_timeout", nullptr};
    const char* werte[] = {"kvr_server", text.constData(), sekunden.constData(), nullptr};
    if (m_verbindungsZeitlimitMs <= 0)
        schluessel[2] = nullptr;
    m_c = PQconnectdbParams(schluessel, werte, 1);
    if (PQstatus(m_c) != CONNECTION_OK) {
        const QString grund = QString::fromUtf8(PQerrorMessage(m_c)).trimmed();
        PQfinish(m_c);
        m_c = nullptr;
        melden(PgEreignis::Fehlgeschlagen, grund);
        throw PgFehler(QStringLiteral("Keine Verbindung zur Datenbank: %1").arg(grund), QString(), QString());
    }
    // Identifies the connection's age to the observer, which can thus tell several connections
    // closed by one restart from a later closing.
    m_seit = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count();
    // The conversions with toUtf8() and fromUtf8() here rely on this encoding, whatever the
    // database's own is.
    PQsetClientEncoding(m_c, "UTF8");
    // "already exists, skipping" and the like are no news for the log.
    PQsetNoticeProcessor(m_c, [](void*, const char*) {}, nullptr);
    // Never blocks on a full socket: every wait has the deadline below.
    PQsetnonblocking(m_c, 1);
    // Set anew for each connection, as it is a setting of the session. It passes through
    // ausfuehren() and so raises m_erledigt by one.
    if (m_zeitlimitMs > 0)
        ausfuehren(QStringLiteral("set statement_timeout = %1").arg(m_zeitlimitMs));
    melden(PgEreignis::Verbunden);
}

void PgVerbindung::melden(PgEreignis ereignis, const QString& grund) const
{
    if (m_beobachter)
        m_beobachter(ereignis, m_seit, grund);
}

void PgVerbindung::pruefen()
{
    // A connection still inside a transaction is not kept either: it falls through to verbinden(),
    // and the next request starts without leftovers.
    if (m_c && PQstatus(m_c) == CONNECTION_OK && PQtransactionStatus(m_c) == PQTRANS_IDLE) {
        // An idle connection is sent nothing unasked: whatever waits on it
        // is the database's word that it has closed the connection (a
        // restart), which libpq would learn only at the next statement.
        pollfd p{PQsocket(m_c), POLLIN, 0};
        if (::poll(&p, 1, 0) == 0)
            return;
        melden(PgEreignis::Geschlossen);
    } else if (m_c && PQstatus(m_c) != CONNECTION_OK && !m_abgerissen) {
        melden(PgEreignis::Geschlossen);   // unless a statement found it so and said it already
    }
    verbinden();
}

bool PgVerbindung::abgerissen() const
{
    return m_abgerissen;
}

int PgVerbindung::backendPid() const
{
    return m_c ? PQbackendPID(m_c) : 0;
}

QString PgVerbindung::beschreibung() const
{
    if (!m_c)
        return QString();
    const QString host = QString::fromUtf8(PQhost(m_c));
    // One arg() call with all four values: a "%2" inside a database name is not replaced in a
    // second pass.
    return QStringLiteral("Datenbank %1 als %2 auf %3, Port %4")
        .arg(QString::fromUtf8(PQdb(m_c)), QString::fromUtf8(PQuser(m_c)),
             host.isEmpty() ? QStringLiteral("dem lokalen Socket") : host, QString::fromUtf8(PQport(m_c)));
}

void PgVerbindung::entlasten()
{
    constexpr qint64 kGross = 4 * 1024 * 1024;
    // Exactly 4 MiB still keeps the connection. After closing, a statement without a prior
    // pruefen() or erneuern() ends in aufgeben().
    if (m_verkehr <= kGross)
        return;
    PQfinish(m_c);
    m_c = nullptr;
    m_vorbereitet.clear();
    m_verkehr = 0;
}

void PgVerbindung::aufgeben(const QString& grund, bool abgerissen)
{
    // The connection's state is unknown now; the database rolls back what
    // it held open when the connection goes.
    m_abgerissen = abgerissen;
    // A time limit is not reported as a closing, and with m_abgerissen false einmalWiederholt()
    // does not run the work again.
    if (abgerissen && m_c)
        melden(PgEreignis::Geschlossen);
    PQfinish(m_c);
    m_c = nullptr;
    m_vorbereitet.clear();
    throw PgFehler(QStringLiteral("Die Datenbank antwortet nicht: %1").arg(grund), QString(), QString());
}

template <typename Senden>
PGresult* PgVerbindung::warten(Senden senden)
{
    namespace d = datenbank_detail;
    if (!m_c)
        aufgeben(QStringLiteral("keine Verbindung"));
    // One deadline covers sending and all results: a limit of 5000 ms gives 7000 ms in total. It
    // is not restarted when some data arrives.
    const QDeadlineTimer frist = m_zeitlimitMs > 0 ? QDeadlineTimer(m_zeitlimitMs + d::kNachfristMs)
                                                   : QDeadlineTimer(QDeadlineTimer::Forever);
    // Puts the statement into libpq's buffer; on the non-blocking connection the rest may go out
    // only with the PQflush() loop below.
    if (!senden())
        aufgeben(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
    bool lesbar = false;
    for (;;) {
        const int f = PQflush(m_c);
        if (f == 0)
            break;
        if (f < 0)
            aufgeben(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
        if (!d::warteAufSocket(m_c, true, frist, lesbar))
            aufgeben(QStringLiteral("Zeitlimit beim Senden"), false);
        if (lesbar && !PQconsumeInput(m_c))
            aufgeben(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
    }
    PGresult* ergebnis = nullptr;
    for (;;) {
        while (PQisBusy(m_c)) {
            if (!d::warteAufSocket(m_c, false, frist, lesbar)) {
                // aufgeben() throws, so a result already collected must be freed before it.
                PQclear(ergebnis);
                aufgeben(QStringLiteral("Zeitlimit"), false);
            }
            if (!PQconsumeInput(m_c)) {
                PQclear(ergebnis);
                aufgeben(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
            }
        }
        // Read until null: libpq accepts no further statement before the current one's results are
        // all fetched.
        PGresult* r = PQgetResult(m_c);
        if (!r)
            break;
        // One statement, one result; an error among several is the one to keep.
        if (ergebnis && !d::erfolgreich(ergebnis))
            PQclear(r);
        else {
            PQclear(ergebnis);
            ergebnis = r;
        }
    }
    if (!ergebnis)
        aufgeben(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
    // Keeps the largest size, not the sum: two results of 3 MiB do not make entlasten() close the
    // connection.
    m_verkehr = std::max<qint64>(m_verkehr, static_cast<qint64>(PQresultMemorySize(ergebnis)));
    return ergebnis;
}

void PgVerbindung::ausfuehren(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    PGresult* r = warten([&] { return PQsendQuery(m_c, text.constData()); });
    if (!datenbank_detail::erfolgreich(r)) {
        // abgelehnt() reads the result and then throws; this guard frees it during the unwinding.
        struct Freigabe {
            PGresult* r;
            ~Freigabe() { PQclear(r); }
        } f{r};
        abgelehnt(r);
    }
    PQclear(r);
    // Counted only after success: einmalWiederholt() repeats work only while this number has not
    // moved.
    ++m_erledigt;
}

void PgVerbindung::abgelehnt(const PGresult* r)
{
    // The database ends a connection it shuts down with an error of its own.
    const QString zustand = datenbank_detail::feld(r, PG_DIAG_SQLSTATE);
    // "57P01" (shut down by an administrator) counts as a lost connection, "57014" (cancelled at
    // the time limit) does not. An ordinary refusal sets the flag back to false and leaves the
    // connection in use.
    m_abgerissen = PQstatus(m_c) != CONNECTION_OK || zustand.startsWith(QLatin1String("57P0"))
        || zustand.startsWith(QLatin1String("08"));
    if (m_abgerissen)
        melden(PgEreignis::Geschlossen);
    datenbank_detail::werfen(m_c, r);
}

PgErgebnis PgVerbindung::abfrage(const QString& sql, const QVariantList& werte)
{
    auto it = m_vorbereitet.constFind(sql);
    if (it == m_vorbereitet.constEnd()) {
        // Names run k1, k2 and so on; they stay unique because entries are never removed singly,
        // only all together with the connection. A rollback does not undo a prepared statement, so
        // the entry stays true after one.
        const QByteArray name = "k" + QByteArray::number(m_vorbereitet.size() + 1);
        const QByteArray text = sql.toUtf8();
        PGresult* r = warten([&] {
            // No parameter types are given: the database infers them from the statement, which
            // lets numbers travel as text. Preparing does not raise m_erledigt, as it changes no
            // data.
            return PQsendPrepare(m_c, name.constData(), text.constData(), static_cast<int>(werte.size()), nullptr);
        });
        PgErgebnis vorbereitung(r);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            abgelehnt(r);
        it = m_vorbereitet.insert(sql, name);
    }
    const int n = static_cast<int>(werte.size());
    // Owns the bytes that zeiger points to, so it must outlive the sending and may not grow after
    // the pointers are taken.
    std::vector<QByteArray> texte(static_cast<std::size_t>(n));
    std::vector<const char*> zeiger(static_cast<std::size_t>(n), nullptr);
    std::vector<int> laengen(static_cast<std::size_t>(n), 0);
    std::vector<int> formate(static_cast<std::size_t>(n), 0);
    qint64 gesendet = 0;
    for (int i = 0; i < n; ++i) {
        const QVariant& w = werte[i];
        const auto k = static_cast<std::size_t>(i);
        // The pointer stays null, which libpq sends as SQL null. An empty QString is a value and
        // goes out as an empty text.
        if (w.isNull())
            continue;
        switch (w.typeId()) {
        case QMetaType::QByteArray:
            texte[k] = w.toByteArray();   // shares the bytes, no copy
            formate[k] = 1;
            break;
        case QMetaType::Double:
            // 17 significant digits bring back the same double: 0.1 goes out as
            // 0.10000000000000001.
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
            // A text value ends at its first NUL on the way to the
            // database: it would be stored cut.
            if (texte[k].contains('\0')) {
                // The statement was not run and the connection is not at fault; a flag left from
                // an earlier failure could otherwise cause a pointless repeat.
                m_abgerissen = false;
                throw PgFehler(QStringLiteral("Ein Text mit einem Nullzeichen lässt sich nicht speichern."),
                               QStringLiteral("22021"), QString());
            }
        }
        zeiger[k] = texte[k].constData();
        // Needed for byte values, which may contain zero bytes; for text libpq goes by the
        // terminating NUL.
        laengen[k] = static_cast<int>(texte[k].size());
        gesendet += texte[k].size();
    }
    m_verkehr = std::max(m_verkehr, gesendet);
    const QByteArray name = it.value();
    PGresult* r = warten([&] {
        // The final 1 asks for binary results, which wert() depends on.
        return PQsendQueryPrepared(m_c, name.constData(), n, zeiger.data(), laengen.data(), formate.data(), 1);
    });
    // Takes ownership before the check, so the result is freed also when abgelehnt() throws.
    PgErgebnis ergebnis(r);
    if (!datenbank_detail::erfolgreich(r))
        abgelehnt(r);
    ++m_erledigt;
    return ergebnis;
}

PgTransaktion::~PgTransaktion()
{
    if (!m_fertig) {
        // An exception leaving a destructor during unwinding would end the process. A rollback
        // without a connection sets m_abgerissen, but the "begin" already counted in m_erledigt
        // keeps einmalWiederholt() from repeating the work.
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
    // Set only after the commit succeeded; when it throws, the destructor still tries a rollback.
    m_fertig = true;
}
