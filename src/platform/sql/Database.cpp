/*
 * Wraps one SQLite connection and turns failed engine calls into exceptions that carry the
 * statement text. One-off queries go through a cache of compiled statements keyed by their SQL
 * text, while PreparedStatement compiles its own statement for repeated binding and stepping.
 * Transactions nest through a depth counter on the connection: the outermost one is a real
 * transaction, inner ones are savepoints, and code handed to afterCommit waits until the outermost
 * commit has succeeded. Values keep the storage class SQLite reports, and text is decoded so that
 * a leading byte-order mark survives. Foreign key enforcement can be switched only outside a
 * transaction, so a ForeignKeysOff has to be created before the transaction it serves and outlive
 * it.
 */
#include "platform/sql/Database.h"

#include "platform/AppError.h"
#include "platform/Money.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/PutBack.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace database_detail {

// Finalizes its statement on leaving the scope, also when an exception passes through. Finalizing
// null does nothing, so a failed or blank compilation needs no extra care.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// Stored text as it was written: QString::fromUtf8 would drop a leading
// byte-order mark.
QString textLesen(const char* bytes, qsizetype n)
{
    // The bytes EF BB BF 41 come back as two characters, U+FEFF and "A"; the plain conversion
    // below would give "A" alone, and writing that back would change the stored value.
    if (n >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF') {
        QStringDecoder mitMarke(QStringDecoder::Utf8,
                                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return mitMarke(QByteArrayView(bytes, n));
    }
    return QString::fromUtf8(bytes, n);
}

} // namespace database_detail

// Compiles what follows the first statement, without running it, to find out whether it holds
// another one. For "select 1; -- x" the rest compiles to no statement and the loop reaches the
// end; for "select 1; select 2" it yields a statement and is refused. Without this check the
// second statement would be dropped silently, as SQLite compiles one statement per call.
void Database::refuseTrailingText(sqlite3* db, const char* tail, const char* end, const QString& sql)
{
    // Blanks, comments and a closing ";" may follow; another statement may not.
    while (tail && tail < end) {
        database_detail::Stmt rest;
        const char* next = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &rest.s, &next);
        // The last condition demands progress: a pass that consumed nothing would repeat forever.
        if (rc != SQLITE_OK || rest.s || next <= tail)
            throw SqlError(QStringLiteral("Nach der Anweisung folgt weiterer Text; es wird nur eine Anweisung "
                                          "ausgeführt."),
                           sql, SQLITE_MISUSE);
        tail = next;
    }
}

Database::~Database()
{
    close();
}

// Connects to the file and sets the connection up. The present connection is closed first, so it
// is gone even when opening the new file fails. An SqlError from the set-up queries leaves as an
// AppError that names the file.
void Database::open(const QString& fileName, OpenMode mode)
{
    close();
    // Checked beforehand to give a clear message; SQLite itself would report just that it cannot
    // open the file.
    if (mode != OpenMode::CreateIfMissing && !QFileInfo(fileName).isFile())
        throw AppError(QStringLiteral("Die Datenbank \"%1\" wurde nicht gefunden. "
                                      "Bitte installieren Sie das Programm erneut.")
                           .arg(fileName));
    // One connection serves one thread at a time (the program runs its work
    // on the main thread), so the per-call mutex of the serialized mode only
    // costs time.
    int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle, which carries the message and has to be
        // closed. The message is copied before the close, since it belongs to the handle; a null
        // handle leaves just the numeric code.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::number(rc);
        sqlite3_close(db);
        throw AppError(QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet werden (%2).")
                           .arg(fileName, msg));
    }
    // Set before the queries below, because scalar() and exec() work on the member.
    m_db = db;
    m_fileName = fileName;
    sqlite3_extended_result_codes(m_db, 1);
    // Milliseconds: a statement that meets a lock held by another connection retries for up to
    // five seconds before it fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // A file that is not a database shows itself at the first read.
    try {
        scalar(QStringLiteral("select count(*) from sqlite_master"));
        if (mode != OpenMode::ReadOnly)
            exec(QStringLiteral("pragma foreign_keys = on"));
        // A booking year's journal reads the same wide pages again and again;
        // 64 MiB of page cache keeps them instead of the default 2 MiB, and
        // its sort stays in memory. Posting and the statistics rebuild write
        // as fast with it.
        exec(QStringLiteral("pragma cache_size = -65536"));
        // Pages are read straight from the mapped file instead of being copied
        // into the cache first: an evaluation reads every page of its year.
        exec(QStringLiteral("pragma mmap_size = 1073741824"));
    } catch (const SqlError& e) {
        // Leaves the object without a connection instead of with a half-configured one. The
        // exception holds its own message, so closing first loses nothing.
        close();
        throw AppError(QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet werden (%2).")
                           .arg(fileName, e.engineMessage()));
    }
}

namespace database_detail {

// Called by SQLite for each comparison under the collation. The byte ranges have explicit lengths
// and need not end in a zero, so the lengths must be passed on. A negative, zero or positive
// result orders the two texts.
int collationCompare(void* ctx, int len1, const void* s1, int len2, const void* s2)
{
    const auto* c = static_cast<const QCollator*>(ctx);
    return c->compare(textLesen(static_cast<const char*>(s1), len1), textLesen(static_cast<const char*>(s2), len2));
}

// SQLite calls this when the collation is replaced or its connection closes; until then the
// collator belongs to SQLite.
void collationFree(void* ctx)
{
    delete static_cast<QCollator*>(ctx);
}

} // namespace database_detail

// Registers a locale-aware ordering under the given name for this connection. It is not stored in
// the file, so a newly opened connection needs it again before it can run SQL that names it.
void Database::addCollation(const QString& name, const QLocale& locale)
{
    if (!m_db)
        raise(name);
    auto* c = new QCollator(locale);
    // Unlike elsewhere, SQLite leaves the context to the caller when this fails.
    if (sqlite3_create_collation_v2(m_db, name.toUtf8().constData(), SQLITE_UTF8, c, &database_detail::collationCompare,
                                    &database_detail::collationFree)
        != SQLITE_OK) {
        delete c;
        raise(name);
    }
}

namespace database_detail {

// Bridges an SQL call to the stored C++ function. SQL null arrives as an empty optional and an
// empty result goes back as null, so the function can tell a missing value from 0. Text arguments
// go through SQLite's own numeric conversion, which yields 0 for text that does not start with a
// number.
void realFunctionCall(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* f = static_cast<const Database::RealFunction*>(sqlite3_user_data(ctx));
    std::vector<std::optional<double>> args(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            args[static_cast<std::size_t>(i)] = sqlite3_value_double(argv[i]);
    }
    const std::optional<double> r = (*f)(args);
    if (r)
        sqlite3_result_double(ctx, *r);
    else
        sqlite3_result_null(ctx);
}

void realFunctionFree(void* p)
{
    delete static_cast<Database::RealFunction*>(p);
}

} // namespace database_detail

// Makes a C++ function callable from SQL. A name counts once per connection: a further call with
// the same name keeps the first function, even if the argument count differs. It is declared
// deterministic, so SQLite may reuse a result, and the function must give the same answer for the
// same arguments.
void Database::addRealFunction(const QString& name, int argumentCount, RealFunction function)
{
    if (!m_db)
        raise(name);
    if (m_functions.contains(name))
        return;
    auto* f = new RealFunction(std::move(function));
    // SQLite frees the user data through the destructor callback also when this fails.
    if (sqlite3_create_function_v2(m_db, name.toUtf8().constData(), argumentCount,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, f, &database_detail::realFunctionCall, nullptr,
                                   nullptr, &database_detail::realFunctionFree)
        != SQLITE_OK)
        raise(name);
    // Noted after success, so a failed registration can be tried again.
    m_functions.insert(name);
}

// Device and inode number together identify a file whatever path leads to it: two spellings, a
// symbolic link or a hard link give the same pair. The result is empty when the file cannot be
// examined, for instance because it does not exist.
std::optional<Database::FileIdentity> Database::fileIdentity(const QString& fileName)
{
    struct stat st{};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

// Moves the other object's connection into this one and leaves the other without one. The cached
// statements and the names of registered functions move along because they belong to that
// connection. The after-commit queue needs no move: at depth 0 it is empty.
void Database::takeOver(Database& other)
{
    // Without this, close() below would close the very connection that is to be kept.
    if (&other == this)
        return;
    if (other.m_depth != 0)
        throw AppError(QStringLiteral("Eine Datenbankverbindung kann nicht mitten in einer Transaktion übergeben werden."));
    close();
    m_db = std::exchange(other.m_db, nullptr);
    m_fileName = std::exchange(other.m_fileName, QString());
    m_cache = std::exchange(other.m_cache, {});
    m_functions = std::exchange(other.m_functions, {});
}

// Ends the connection and resets the state tied to it; calling it without a connection is
// harmless. Code still waiting for a commit is dropped unrun, since its transaction did not
// commit.
void Database::close()
{
    finalizeCachedStatements();
    if (m_db) {
        // This variant tolerates statements that are still alive, such as those of a
        // PreparedStatement: SQLite frees the connection once the last of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_depth = 0;
    m_functions.clear();
    m_afterCommit.clear();
}

// Outside a transaction the code runs at once, within the call, and its exceptions reach the
// caller. Inside one it waits for the outermost commit, or is discarded if the level that queued
// it, or one around it, rolls back.
void Database::afterCommit(std::function<void()> code)
{
    if (m_depth == 0)
        code();
    else
        m_afterCommit.push_back(std::move(code));
}

void Database::raise(const QString& sql) const
{
    raise(m_db, sql);
}

// Must run directly after the failing call, because the message and code are those of the
// connection's latest call. The extended code is the finer one: a violated unique constraint gives
// 2067, whose low byte is the general constraint code 19.
void Database::raise(sqlite3* db, const QString& sql)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("keine Verbindung");
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_MISUSE;
    throw SqlError(msg, sql, code);
}

// The gate for amounts bound as Money or as a variant holding Money: one that a double cannot
// carry exactly is refused, not rounded.
double Database::storableAmount(const Money& m)
{
    // A double keeps 15 digits; a larger amount would come back changed.
    if (!m.isStorable())
        throw AppError(QStringLiteral("Der Betrag %1 kann nicht gespeichert werden. ")
                           .arg(QString(m.toSql()).replace(u'.', u','))
                       + Money::storableLimitText());
    return m.toDouble();
}

namespace database_detail {

// "yyyy-mm-dd" of a date of the years 1 to 9999, written by hand: the
// pattern formatter is slow for the many dates a posting binds. Returns the
// length, 0 for any other date.
int datumsText(const QDate& d, char (&text)[16])
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return 0;
    // Padding the year to four digits makes text order equal date order: year 987 becomes "0987"
    // and sorts before "1024". An accepted date gives 10 characters, which fit the buffer with the
    // closing zero.
    return std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year(), d.month(), d.day());
}

} // namespace database_detail

// Binds one value by its runtime type; parameter indexes start at 1. PreparedStatement::bind for
// variants comes here too, so both ways store a value alike.
void Database::bindOne(sqlite3_stmt* stmt, int index, const QVariant& v, const QString& sql)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            // SQLite integers are signed 64-bit. 9223372036854775807 still fits; one more would
            // wrap to a negative number, so it is refused.
            const qulonglong u = v.toULongLong();
            if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
                throw AppError(QStringLiteral("Die Zahl %1 ist zu groß für die Datenbank.").arg(u));
            rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(u));
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLite has to copy the bytes, since the local array is gone before the statement is
            // stepped. The same holds for the texts bound below.
            rc = sqlite3_bind_blob64(stmt, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            char text[16];
            if (const int n = database_detail::datumsText(d, text)) {
                rc = sqlite3_bind_text(stmt, index, text, n, SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_text(stmt, index, d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                                       SQLITE_TRANSIENT);
            }
            break;
        }
        // The pattern has neither milliseconds nor a time zone: 14:05:09.750 is bound as 14:05:09.
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(
                stmt, index,
                v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(), -1,
                SQLITE_TRANSIENT);
            break;
        default:
            // Money is a custom type whose id is assigned at run time, so it cannot be a case
            // label.
            if (v.metaType() == QMetaType::fromType<Money>()) {
                rc = sqlite3_bind_double(stmt, index, storableAmount(v.value<Money>()));
            } else {
                // Strings arrive here, as does any type without a case of its own, in its text
                // form. The explicit length keeps zero characters inside a text.
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, index, t.constData(), static_cast<sqlite3_uint64>(t.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            break;
        }
    }
    if (rc != SQLITE_OK)
        raise(sqlite3_db_handle(stmt), sql);
}

// Fills the parameters in list order, the first entry going to parameter 1. The count must match
// exactly: SQLite would treat an unbound parameter as null and so hide a forgotten value.
void Database::bindAll(sqlite3_stmt* stmt, const QVariantList& params, const QString& sql)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size())
        throw SqlError(QStringLiteral("%1 Parameter erwartet, %2 übergeben").arg(expected).arg(params.size()),
                       sql, SQLITE_RANGE);
    for (int i = 0; i < params.size(); ++i)
        bindOne(stmt, i + 1, params[i], sql);
}

// Decodes text at this point and not earlier, so a value that is just copied from row to row keeps
// its original bytes. Null becomes an invalid variant, which bindOne turns back into null.
QVariant StoredValue::toVariant() const
{
    switch (kind) {
    case Kind::Integer:
        return QVariant(integer);
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return QVariant(database_detail::textLesen(bytes.constData(), bytes.size()));
    case Kind::Blob:
        return QVariant(bytes);
    default:
        return QVariant();
    }
}

// Goes by the type of the stored value, not the declared column type, so one column can yield
// different variant types from row to row. Text and blobs are copied and stay valid after the next
// step; null gives an invalid variant.
QVariant Database::columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(database_detail::textLesen(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                                   sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// Returns the compiled statement for this text, reset and without bindings. It stays owned by the
// cache: callers reset it but must not finalize it, and must not hold it across another call of
// this method, which may empty the cache.
sqlite3_stmt* Database::cachedStatement(const QString& sql)
{
    if (!m_db)
        raise(sql);
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        sqlite3_reset(it.value());
        // A reset keeps the bindings, so they are cleared separately; otherwise the values of the
        // previous run would linger.
        sqlite3_clear_bindings(it.value());
        return it.value();
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) != SQLITE_OK)
        raise(sql);
    // Blank text or a lone comment compiles without error but yields no statement.
    if (!stmt)
        throw SqlError(QStringLiteral("leere Anweisung"), sql, SQLITE_MISUSE);
    try {
        refuseTrailingText(m_db, tail, utf8.constData() + utf8.size(), sql);
    } catch (...) {
        // Not in the cache yet, so nothing else would free it.
        sqlite3_finalize(stmt);
        throw;
    }
    // The cache is emptied as a whole once it holds 65 statements and a further text arrives; it
    // then starts again with one entry. The new statement is not in it yet and survives. Texts
    // with values written into them would cause this constantly, so values belong in parameters.
    if (m_cache.size() > 64)
        finalizeCachedStatements();
    m_cache.insert(sql, stmt);
    return stmt;
}

void Database::finalizeCachedStatements()
{
    for (sqlite3_stmt* s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
}

// Runs one statement to its end and discards any rows it returns.
int Database::exec(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = cachedStatement(sql);
    bindAll(stmt, params, sql);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // Read before the reset, which is itself a call on the connection and may replace the
        // message.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_reset(stmt);
        throw SqlError(msg, sql, code);
    }
    sqlite3_reset(stmt);
    // The count belongs to the latest insert, update or delete on the connection. After a
    // statement such as "begin" or a select it is still the earlier number and says nothing about
    // this call.
    return sqlite3_changes(m_db);
}

// Runs several statements in turn, uncached and without parameters. Each is compiled after those
// before it have run, so an insert can use a table created earlier in the same script. There is no
// transaction around them: after a failure the earlier statements stay in effect unless the caller
// opened one.
void Database::execScript(const QString& sql)
{
    if (!m_db)
        raise(sql);
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    while (tail < end) {
        database_detail::Stmt st;
        const char* next = nullptr;
        // Text that does not compile has no known end, so the error shows at most 400 bytes from
        // where it starts.
        if (sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &st.s, &next) != SQLITE_OK)
            raise(QString::fromUtf8(tail, static_cast<qsizetype>(std::min<std::ptrdiff_t>(end - tail, 400))));
        // Advanced before the blank check, or a comment would be compiled again and again.
        tail = next;
        if (!st.s)
            continue; // blank text or a comment
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            raise(QString::fromUtf8(sqlite3_sql(st.s)));
    }
}

// First column of the first row. No row and a null value both give an invalid variant, so a caller
// that has to tell them apart needs firstRow().
QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    return firstRow(sql, params).value(0);
}

// Steps once and copies that row; further rows are not fetched. An empty list means that there was
// no row.
QVariantList Database::firstRow(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = cachedStatement(sql);
    bindAll(stmt, params, sql);
    const int rc = sqlite3_step(stmt);
    QVariantList row;
    if (rc == SQLITE_ROW) {
        const int n = sqlite3_column_count(stmt);
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << columnValue(stmt, i);
    } else if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_reset(stmt);
        throw SqlError(msg, sql, code);
    }
    // The statement usually stops in the middle of its result here. Left that way in the cache, it
    // would keep its read lock on the database.
    sqlite3_reset(stmt);
    return row;
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Compares without regard to case, as SQLite does for table names. Views are not counted.
bool Database::hasTable(const QString& table)
{
    return scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and lower(name) = lower(?)"),
                  {table})
               .toLongLong()
        > 0;
}

QStringList Database::columnNames(const QString& table)
{
    QStringList names;
    const QString sql = QStringLiteral("select name from pragma_table_info(?)");
    sqlite3_stmt* stmt = cachedStatement(sql);
    bindAll(stmt, {table}, sql);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names << columnValue(stmt, 0).toString();
    // A table that could not be read (the file locked) has not lost its
    // columns: the caller must not take it for a table without them.
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_reset(stmt);
        throw SqlError(msg, sql, code);
    }
    sqlite3_reset(stmt);
    return names;
}

// Makes a name usable as an SQL identifier, for places where a parameter is not allowed. Inner
// quotes are doubled: a"b becomes "a""b".
QString Database::quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool Database::foreignKeysOn()
{
    return scalar(QStringLiteral("pragma foreign_keys")).toLongLong() == 1;
}

void Database::setForeignKeys(bool on)
{
    if (m_depth > 0 || (m_db && !sqlite3_get_autocommit(m_db)))
        throw AppError(QStringLiteral(
            "Interner Fehler: Fremdschlüsselprüfung kann in einer Transaktion nicht umgeschaltet werden."));
    exec(on ? QStringLiteral("pragma foreign_keys = on") : QStringLiteral("pragma foreign_keys = off"));
}

// Lists the rows whose reference leads nowhere, each as table, row id and referenced table, such
// as "orders 12 customers". An empty list means there are none. It checks existing data even while
// enforcement is off.
QStringList Database::foreignKeyViolations()
{
    QStringList rows;
    database_detail::Stmt st;
    const QString sql = QStringLiteral("pragma foreign_key_check");
    if (sqlite3_prepare_v2(m_db, "pragma foreign_key_check", -1, &st.s, nullptr) != SQLITE_OK)
        raise(sql);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(columnValue(st.s, 0).toString(), columnValue(st.s, 1).toString(),
                         columnValue(st.s, 2).toString());
    if (rc != SQLITE_DONE)
        raise(sql);
    return rows;
}

// Opens a transaction, or a savepoint when one is already open: three nested objects run "begin",
// "savepoint sp1" and "savepoint sp2". The mark remembers how much code was already queued for
// after the commit, so a rollback drops just what was added since.
Transaction::Transaction(Database& db) : m_db(db), m_afterCommitMark(db.m_afterCommit.size())
{
    if (m_db.m_depth == 0) {
        m_db.exec(QStringLiteral("begin"));
    } else {
        // Named by depth: savepoints nest strictly, and the few texts stay
        // in the statement cache however many savepoints a long run opens.
        m_savepoint = QStringLiteral("sp%1").arg(m_db.m_depth);
        m_db.exec(QStringLiteral("savepoint ") + m_savepoint);
    }
    // Raised after the statement succeeded. If it throws, the destructor does not run and the
    // depth is still right.
    ++m_db.m_depth;
}

// Rolls back unless commit() succeeded, so an early return or an exception undoes the work of this
// level. Nested objects must end in reverse order of their creation, because the depth and the
// savepoint names rely on it.
Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_depth;
    // With a mark of 2 and five queued pieces, the last three go and the two from the outer level
    // stay.
    if (m_db.m_afterCommit.size() > m_afterCommitMark)
        m_db.m_afterCommit.resize(m_afterCommitMark);
    // A rollback that fails can only leave the connection already rolled
    // back by the engine; nothing more can be done in a destructor.
    try {
        if (m_savepoint.isEmpty()) {
            // Some errors, such as a full disk, make SQLite roll back by itself; a second rollback
            // would then fail for want of a transaction.
            if (m_db.isOpen() && !sqlite3_get_autocommit(m_db.handle()))
                m_db.exec(QStringLiteral("rollback"));
        } else {
            // Rolling back to a savepoint undoes the changes but leaves the savepoint open, so it
            // still has to be released.
            m_db.exec(QStringLiteral("rollback to ") + m_savepoint);
            m_db.exec(QStringLiteral("release ") + m_savepoint);
        }
    } catch (...) {
    }
}

// Ends this level successfully; a second call does nothing. For an inner level the changes merely
// join the surrounding transaction and are lost if that one rolls back.
void Transaction::commit()
{
    if (m_done)
        return;
    if (m_savepoint.isEmpty())
        m_db.exec(QStringLiteral("commit"));
    else
        m_db.exec(QStringLiteral("release ") + m_savepoint);
    // Reached when the statement succeeded. A commit that fails, for example on a busy database,
    // throws before this, and the destructor then rolls back.
    m_done = true;
    --m_db.m_depth;
    if (m_db.m_depth == 0 && !m_db.m_afterCommit.empty()) {
        // Taken out first: what runs may write and hand in again. A piece
        // that fails stops none of the others and undoes nothing: the write
        // has committed.
        runEachOnItsOwn(std::exchange(m_db.m_afterCommit, {}));
    }
}

// Compiles a statement of its own outside the cache, so it can stay in the middle of a result
// while other statements run on the same connection.
PreparedStatement::PreparedStatement(Database& db, const QString& sql) : m_db(db), m_sql(sql)
{
    if (!db.handle())
        db.raise(sql);
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, &tail)
        != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.raise(sql);
    }
    if (!m_stmt)
        throw SqlError(QStringLiteral("leere Anweisung"), sql, SQLITE_MISUSE);
    try {
        Database::refuseTrailingText(db.handle(), tail, utf8.constData() + utf8.size(), sql);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the statement is
        // freed here.
        sqlite3_finalize(m_stmt);
        throw;
    }
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_stmt);
}

int PreparedStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

// Parameters count from 1 in this and the other bind methods. Bindings last until reset(), the end
// of the rows or exec(), so each run needs its values bound anew. SQLite refuses binding while the
// statement is in the middle of its rows.
void PreparedStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db.raise(m_sql);
}

void PreparedStatement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        m_db.raise(m_sql);
}

void PreparedStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db.raise(m_sql);
}

void PreparedStatement::bind(int index, const QVariant& value)
{
    Database::bindOne(m_stmt, index, value, m_sql);
}

void PreparedStatement::bind(int index, const Money& value)
{
    bind(index, Database::storableAmount(value));
}

// The quick way for dates, without a variant or string object. Dates outside the years 1 to 9999
// take the general way through bindOne.
void PreparedStatement::bind(int index, const QDate& value)
{
    char text[16];
    const int n = database_detail::datumsText(value, text);
    if (n == 0) {
        bind(index, QVariant(value));
        return;
    }
    if (sqlite3_bind_text(m_stmt, index, text, n, SQLITE_TRANSIENT) != SQLITE_OK)
        m_db.raise(m_sql);
}

// Avoids a heap allocation for short ASCII texts. "Konto" is copied whole and bound directly;
// "Müller" stops after one character, 1 differs from 6, and the whole text takes the general way.
// An empty text matches with length 0 and is bound as an empty text, not as null.
void PreparedStatement::bindText(int index, QStringView text)
{
    // Plain ASCII is its own UTF-8; anything else goes the way a QVariant's
    // text goes.
    constexpr qsizetype kPuffer = 256;
    if (text.size() <= kPuffer) {
        char bytes[kPuffer];
        qsizetype n = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                break;
            bytes[n++] = static_cast<char>(c.unicode());
        }
        if (n == text.size()) {
            if (sqlite3_bind_text(m_stmt, index, bytes, static_cast<int>(n), SQLITE_TRANSIENT) != SQLITE_OK)
                m_db.raise(m_sql);
            return;
        }
    }
    bind(index, QVariant(text.toString()));
}

// Writes a value back in the storage class it was read with. Text and blob bytes are not copied:
// SQLite keeps the pointer, so the value must live unchanged until the statement has been stepped
// and reset or its parameter is bound again.
void PreparedStatement::bind(int index, const StoredValue& value)
{
    int rc = SQLITE_OK;
    switch (value.kind) {
    case StoredValue::Kind::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, value.integer);
        break;
    case StoredValue::Kind::Real:
        rc = sqlite3_bind_double(m_stmt, index, value.real);
        break;
    case StoredValue::Kind::Text:
        // Without bytes the engine would bind null instead of an empty text.
        rc = sqlite3_bind_text64(m_stmt, index, value.bytes.isEmpty() ? "" : value.bytes.constData(),
                                 static_cast<sqlite3_uint64>(value.bytes.size()), SQLITE_STATIC, SQLITE_UTF8);
        break;
    case StoredValue::Kind::Blob:
        // Keeps a blob of length 0 a blob, distinct from null.
        rc = value.bytes.isEmpty() ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                                   : sqlite3_bind_blob64(m_stmt, index, value.bytes.constData(),
                                                         static_cast<sqlite3_uint64>(value.bytes.size()), SQLITE_STATIC);
        break;
    default:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    }
    if (rc != SQLITE_OK)
        m_db.raise(m_sql);
}

// Advances to the next row; the column methods may be used while it returns true. At the end or on
// an error the statement is reset and its bindings are cleared, so a further call would start a
// new run with null parameters.
bool PreparedStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
        const int code = sqlite3_extended_errcode(m_db.handle());
        reset();
        throw SqlError(msg, m_sql, code);
    }
    reset();
    return false;
}

void PreparedStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// Columns count from 0, unlike parameters. The number readers below turn null into zero, so this
// is the way to tell the two apart.
bool PreparedStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

StoredValue::Kind PreparedStatement::kind(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return StoredValue::Kind::Integer;
    case SQLITE_FLOAT:
        return StoredValue::Kind::Real;
    case SQLITE_TEXT:
        return StoredValue::Kind::Text;
    case SQLITE_BLOB:
        return StoredValue::Kind::Blob;
    default:
        return StoredValue::Kind::Null;
    }
}

// Numbers are read directly, without building a variant. Text and blobs go to Field, which also
// receives the column name.
double PreparedStatement::toDouble(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return 0.0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default:
        return Field::toDouble(value(column), QString::fromUtf8(sqlite3_column_name(m_stmt, column)));
    }
}

qint64 PreparedStatement::toInt64(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    case SQLITE_FLOAT:
        // The fraction is cut off, not rounded: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(sqlite3_column_double(m_stmt, column));
    default:
        return Field::toInt64(value(column), QString::fromUtf8(sqlite3_column_name(m_stmt, column)));
    }
}

// Null gives a default Money. Integers go through fromUnits; reals are rounded with halves going
// away from zero, which also removes the tiny error of a binary fraction.
Money PreparedStatement::toMoney(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return Money();
    case SQLITE_INTEGER:
        return Money::fromUnits(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return Money::fromDouble(sqlite3_column_double(m_stmt, column), Rounding::HalfAwayFromZero);
    default:
        return Field::toMoney(value(column));
    }
}

QVariant PreparedStatement::value(int column) const
{
    return Database::columnValue(m_stmt, column);
}

// Copies the value in its storage class, with text as raw bytes. Together with bind() for stored
// values this carries a column from one statement to another without decoding, so even text that
// is not valid UTF-8 arrives unchanged.
StoredValue PreparedStatement::stored(int column) const
{
    StoredValue v;
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        v.kind = StoredValue::Kind::Integer;
        v.integer = sqlite3_column_int64(m_stmt, column);
        break;
    case SQLITE_FLOAT:
        v.kind = StoredValue::Kind::Real;
        v.real = sqlite3_column_double(m_stmt, column);
        break;
    case SQLITE_TEXT:
        v.kind = StoredValue::Kind::Text;
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
        break;
    case SQLITE_BLOB:
        v.kind = StoredValue::Kind::Blob;
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
        break;
    default:
        break;
    }
    return v;
}

// Runs the statement to its end and leaves it reset and without bindings, ready for the next set
// of values. The result follows the same rule as that of Database::exec: it is meaningful for
// inserts, updates and deletes.
int PreparedStatement::exec()
{
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
        const int code = sqlite3_extended_errcode(m_db.handle());
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        throw SqlError(msg, m_sql, code);
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return sqlite3_changes(m_db.handle());
}

// Suspends foreign key enforcement for its lifetime, for instance while tables are rebuilt. It
// throws when a transaction is already open.
ForeignKeysOff::ForeignKeysOff(Database& db) : m_db(db)
{
    m_db.setForeignKeys(false);
}

// Switches enforcement on whatever its state was before. The transaction has to be over by then,
// or the switch is refused; the exception is swallowed because a destructor must not throw.
ForeignKeysOff::~ForeignKeysOff()
{
    try {
        m_db.setForeignKeys(true);
    } catch (...) {
    }
}
