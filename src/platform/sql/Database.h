#pragma once

#include <QSet>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
class Money;
class QDate;

// A column's value as the engine stored it, its kind and its bytes, to be
// bound again unchanged.
struct StoredValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // the text as stored (UTF-8) or the blob
    bool isNull() const { return kind == Kind::Null; }
    // What reading the column gives (Database::columnValue).
    QVariant toVariant() const;
};

// One connection to an SQLite database file.
//
// Values reach SQL only as bound parameters (QVariant: null, bool, integers,
// double, QString, QByteArray, QDate as "yyyy-mm-dd", QDateTime as
// "yyyy-mm-dd hh:mm:ss", Money as a decimal number). Every failure raises an
// SqlError that carries the engine's text.
class Database {
public:
    enum class OpenMode {
        ExistingFile,   // the file must exist; it is never created
        CreateIfMissing,
        ReadOnly,       // the file must exist; nothing can be written to it
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open(const QString& fileName, OpenMode mode);
    // The file a path names, by device and inode: the path may name another
    // file by the time it is looked at again. None when there is none.
    using FileIdentity = std::pair<quint64, quint64>;
    static std::optional<FileIdentity> fileIdentity(const QString& fileName);
    // Takes over the other object's open connection, with its prepared
    // statements and added functions; the other is left closed. Outside a
    // transaction only. The connection then serves this object's thread.
    void takeOver(Database& other);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString fileName() const { return m_fileName; }
    sqlite3* handle() const { return m_db; }

    // A collation of that name that compares texts as the locale sorts them
    // (for columns that a foreign database declares with it).
    void addCollation(const QString& name, const QLocale& locale);

    // A deterministic SQL function over numbers: each argument is its value
    // or none for null (texts read as numbers); the result none is null.
    // A name already added keeps its first definition.
    using RealFunction = std::function<std::optional<double>(const std::vector<std::optional<double>>&)>;
    void addRealFunction(const QString& name, int argumentCount, RealFunction function);

    // One statement with bound values; returns the number of changed rows.
    // Text after the statement (other than blanks, comments and ";") is
    // refused, as it is by scalar() and the dataset class.
    int exec(const QString& sql, const QVariantList& params = {});
    // Several statements separated by ";", without parameters: only for the
    // scripts compiled into the program (schema, reference data).
    void execScript(const QString& sql);
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Every column of the first row, or an empty list without rows.
    QVariantList firstRow(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertRowId() const;

    bool hasTable(const QString& table);
    QStringList columnNames(const QString& table);
    // Quotes a table or column name as an SQL identifier.
    static QString quoted(const QString& identifier);

    bool foreignKeysOn();
    void setForeignKeys(bool on); // refused inside a transaction
    // Rows reported by "pragma foreign_key_check" (table, rowid, parent).
    QStringList foreignKeyViolations();

    int transactionDepth() const { return m_depth; }
    // Code that must wait until the data file is free again (a message about
    // what the write did or left out): it runs at once outside a
    // transaction, else once the outermost transaction has committed. A
    // rollback drops what was handed in inside the transaction or savepoint
    // it undoes: the write it would tell of did not happen. Each piece runs
    // whatever the others do; their errors are reported once all have run,
    // and the commit stands (runEachOnItsOwn).
    void afterCommit(std::function<void()> code);

    // Prepared statements kept for reuse by SQL text (reset before use).
    sqlite3_stmt* cachedStatement(const QString& sql);
    void finalizeCachedStatements();

    // Binding and reading shared with the dataset class.
    static void bindAll(sqlite3_stmt* stmt, const QVariantList& params, const QString& sql);
    static void bindOne(sqlite3_stmt* stmt, int index, const QVariant& value, const QString& sql);
    static QVariant columnValue(sqlite3_stmt* stmt, int column);
    // The amount as a bound double; refused with the storable limit when it
    // would not read back exactly.
    static double storableAmount(const Money& amount);
    [[noreturn]] void raise(const QString& sql) const;
    [[noreturn]] static void raise(sqlite3* db, const QString& sql);
    // Raises an SqlError when the text after a prepared statement holds more
    // than blanks, comments and ";".
    static void refuseTrailingText(sqlite3* db, const char* tail, const char* end, const QString& sql);

private:
    friend class Transaction;
    sqlite3* m_db = nullptr;
    QString m_fileName;
    int m_depth = 0;
    QHash<QString, sqlite3_stmt*> m_cache;
    QSet<QString> m_functions;
    std::vector<std::function<void()>> m_afterCommit;
};

// All-or-nothing writes. The outermost guard begins a transaction, inner
// guards are savepoints. Without commit() the destructor rolls back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    QString m_savepoint; // empty for the outermost transaction
    bool m_done = false;
    std::size_t m_afterCommitMark; // what was handed to afterCommit before it
};

// One statement prepared once and run many times with new values: bulk
// writes of many rows inside one transaction, and reads that run for every
// row of such a pass. Values are bound by position (1-based); every run
// starts with all values null.
class PreparedStatement {
public:
    PreparedStatement(Database& db, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    int parameterCount() const;
    void bindNull(int index);
    void bind(int index, double value);
    void bind(int index, qint64 value);
    void bind(int index, const QVariant& value);
    // Bound as a QVariant of the same value would be, without building one.
    void bind(int index, const Money& value);
    void bind(int index, const QDate& value);
    void bindText(int index, QStringView text);
    // The value's bytes are bound without a copy: they must stay unchanged
    // until the run.
    void bind(int index, const StoredValue& value);
    // Runs the statement with the values bound since the last run, then
    // sets every value back to null; returns the number of changed rows.
    int exec();

    // Reading: the first call runs the statement, each call steps to the
    // next row. After the last row it returns false, and the statement is
    // ready for the next run with every value null, as after reset().
    bool next();
    void reset();
    // The current row's columns (0-based), read as Field reads them.
    bool isNull(int column) const;
    StoredValue::Kind kind(int column) const;
    qint64 toInt64(int column) const;
    double toDouble(int column) const;
    Money toMoney(int column) const;
    QVariant value(int column) const; // as Database::columnValue
    StoredValue stored(int column) const;

private:
    Database& m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
};

// Switches "pragma foreign_keys" off (outside any transaction) and always
// back on when it ends.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(Database& db);
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    Database& m_db;
};
