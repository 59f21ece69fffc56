#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Database;
class Dataset;
struct sqlite3_stmt;

// Declared value kinds of persistent fields.
enum class FieldType { Int64, Int32, Float, Text, Blob };

// A persistent field: a column that the dataset must deliver, with its kind
// and whether a posted row must hold a value for it.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    bool required = false;
};

// One field of the current row. Readers convert whatever the engine stored;
// NULL reads as 0, 0.0, an empty text or an invalid date.
class Field {
public:
    Field(Dataset* ds, int index) : m_ds(ds), m_index(index) {}

    QString name() const;
    bool isNull() const;
    QVariant value() const;
    qint64 toInt64() const;
    int toInt() const;
    double toDouble() const;
    // Amounts stored as floating point come back as the shortest decimal of
    // 15 significant digits, rounded half away from zero at four decimals.
    Money toMoney() const;
    // Numbers as "." decimals (the SQL form), texts as they are.
    QString toString() const;
    QDate toDate() const;          // "yyyy-mm-dd" (a time after it is ignored)
    QDateTime toDateTime() const;  // "yyyy-mm-dd hh:nn:ss" or a date alone

    // The readings above of a value held elsewhere, named `name` in messages.
    static qint64 toInt64(const QVariant& v, const QString& name);
    static double toDouble(const QVariant& v, const QString& name);
    static Money toMoney(const QVariant& v);
    static QString toString(const QVariant& v);

    // Only while the dataset is in edit or insert state.
    void setValue(const QVariant& v) const;
    void setNull() const { setValue(QVariant()); }

private:
    // The value in place (a null one where there is no row or column), so
    // that reading a number or an amount copies nothing.
    const QVariant& stored() const;

    Dataset* m_ds;
    int m_index;
};

// A query on the connection, as the algorithms use one: set the SQL text,
// open and walk the rows, read fields by name, or run a statement. Rows can
// be appended, edited and deleted field by field and posted; a posted row is
// written at once, or kept until applyUpdates() in cached-update mode.
//
// Values never enter the SQL text: they are passed as bound parameters.
//
// Inside a user action (platform/ui/PutBack.h) the row under insert or edit
// is a part of the screen it belongs to: an action that stops with an error
// puts the dataset back into the state it found it in (browsing, or the row
// being entered with what was set), unless a row was written, the query read
// again or closed meanwhile. So a save that the data file refuses leaves the
// entry to be saved again, as it left the fields.
class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(Database& db, QString name = QString());
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    Database& database() const { return m_db; }
    const QString& name() const { return m_name; }

    // SQL text (replaces, clears or appends a line).
    void setSql(const QString& sql);
    void clearSql();
    void addSql(const QString& line);
    const QString& sql() const { return m_sql; }

    // Bound values for the ? or :name placeholders, in order of appearance.
    void setParams(const QVariantList& params) { m_params = params; }
    const QVariantList& params() const { return m_params; }

    // Persistent fields: checked when the dataset opens, required ones when a row is posted.
    void setFieldDefs(const QList<FieldDef>& defs) { m_fieldDefs = defs; }
    const QList<FieldDef>& fieldDefs() const { return m_fieldDefs; }

    // Table that posted rows are written to (default: the first table after
    // FROM) and the fields that find an edited row again (default "id", or
    // "rowid" when the query selects it and no id).
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    void setKeyFields(const QStringList& keys) { m_keyFields = keys; }

    // Reads every row into memory, or one row at a time when unidirectional
    // (for very large reads: first() cannot go back, recordCount() is unknown).
    void setUnidirectional(bool on) { m_unidirectional = on; }
    void setCachedUpdates(bool on) { m_cachedUpdates = on; }
    bool cachedUpdates() const { return m_cachedUpdates; }

    // A condition over the dataset's columns that open() applies when
    // filtering is on; it is program text, never a user's or a file's.
    void setFilter(const QString& condition) { m_filter = condition; }
    const QString& filter() const { return m_filter; }
    void setFiltered(bool on) { m_filtered = on; }
    bool filtered() const { return m_filtered; }

    // Screens bound to the dataset stop following it while their controls
    // are disabled (calls nest).
    void disableControls() { ++m_controlsDisabled; }
    void enableControls() { m_controlsDisabled = m_controlsDisabled > 0 ? m_controlsDisabled - 1 : 0; }
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    void open();
    // Runs one statement that returns no rows; returns the changed rows.
    // Text after the statement (other than blanks, comments and ";") is
    // refused: several statements only go through execScript().
    int exec();
    // Runs the text as a script of statements separated by ";", without
    // parameters; only for the scripts compiled into the program.
    int execScript();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    void first();
    void next();
    void prior();
    void last();
    // Makes the row'th row (0-based) the current one; false outside the rows.
    bool moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    int recordCount() const;   // -1 when unidirectional
    int recNo() const { return m_pos; }  // 0-based; -1 without rows
    // Moves to the first row whose field equals the value (compared as text
    // for texts, numerically for numbers).
    bool locate(const QString& field, const QVariant& value);

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    QStringList fieldNames() const { return m_columns; }
    int fieldIndex(const QString& name) const; // -1 when unknown
    Field fieldByName(const QString& name);
    Field field(int index) { return Field(this, index); }

    void append();
    void edit();
    void post();
    void cancel();
    void deleteRow();
    void applyUpdates();
    int pendingUpdates() const { return static_cast<int>(m_pending.size()); }
    // Drops the cached changes that applyUpdates() has not written.
    void cancelUpdates() { m_pending.clear(); }

private:
    friend class Field;
    using Row = QList<QVariant>;
    struct EditRow {
        Row values;
        Row original;               // values when the edit began (for the key)
        std::vector<bool> assigned; // fields set since append/edit
    };
    struct PendingWrite {
        QString sql;
        QVariantList params;
    };

    void prepare(const QString& sql);
    void finalize();
    void closeCursor();
    // With the row above, a text equal to its text in the same column is
    // shared rather than copied.
    bool stepRow(Row& into, const Row* above = nullptr);
    void checkFieldDefs() const;
    void autoPost();
    QString updateTable() const;
    QStringList keyFields() const;
    void write(const QString& sql, const QVariantList& params);
    const Row* currentRow() const;
    Row* currentRowMutable();
    [[noreturn]] void fail(const QString& what) const;
    // Before the insert or edit state or the row under it changes: how to
    // put it back, once for the innermost guard of the action under way.
    void bearbeitungMerken();

    Database& m_db;
    QString m_name;
    QString m_sql;
    QVariantList m_params;
    QList<FieldDef> m_fieldDefs;
    QString m_updateTable;
    QStringList m_keyFields;
    bool m_unidirectional = false;
    bool m_cachedUpdates = false;
    QString m_filter;
    bool m_filtered = false;
    int m_controlsDisabled = 0;

    sqlite3_stmt* m_stmt = nullptr;
    QString m_preparedSql;
    State m_state = State::Inactive;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex; // lower-case name -> first column of that name
    QList<Row> m_rows;        // all rows (buffered) or the current one (unidirectional)
    EditRow m_editRow;        // the row under edit or insert
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<PendingWrite> m_pending;

    // For the put-back: the dataset still there, the guard that holds the
    // state it found, and a count that changes whenever the rows change
    // (read, closed, written), after which that state no longer fits.
    std::shared_ptr<Dataset*> m_selbst = std::make_shared<Dataset*>(this);
    quint64 m_bearbeitungGemerkt = 0;
    quint64 m_zeilenStand = 0;
};
