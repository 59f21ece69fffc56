#pragma once

// An in-memory table with cached updates, in place of the platform's memory
// tables that carry the server dataset transport. Its fields come with the
// data it is loaded with; rows are browsed with a current row, edited,
// appended and deleted, and every change is kept in a change log until it
// is committed (after the server accepted it) or the table is reloaded.
//
// Values are null QVariants or, by the field's type, qint64, double,
// QString or QByteArray (table_data).

#include "platform/sql/TableData.h"

#include <QList>
#include <QString>
#include <QVariant>

class MemTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit MemTable(QString name);

    const QString& name() const { return m_name; }
    // The statement the server is to run for this table.
    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }

    State state() const { return m_state; }
    bool isOpen() const { return m_state != State::Inactive; }
    // Posts a pending row, then empties the table and its change log. The
    // fields stay known.
    void close();

    // Replaces the rows by the table's. With keepFields and fields already
    // known, only columns the table has are taken (compared without regard
    // to case); otherwise the fields become the received columns.
    void load(const table_data::Table& table, bool keepFields);
    const QList<table_data::Column>& fields() const { return m_fields; }
    bool hasField(const QString& field) const;

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first();
    void next();
    bool eof() const;
    int recNo() const { return m_current; }   // 0-based, -1 without rows
    // Moves to the first row whose field equals the value exactly.
    bool locate(const QString& field, const QVariant& value);

    QVariant value(const QString& field) const;
    QString text(const QString& field) const;   // null as the empty text
    qint64 integer(const QString& field) const; // null as 0
    bool isNull(const QString& field) const;

    void edit();
    void append();                      // a new empty row, current
    void setValue(const QString& field, const QVariant& value);
    void clear(const QString& field) { setValue(field, QVariant()); }
    void post();
    void cancel();
    void remove();                      // the current row

    // Pending changes in the order they were made.
    table_data::ChangeLog changeLog() const;
    bool hasChanges() const;
    void commitUpdates();

private:
    struct Row {
        QVariantList values;
        QVariantList original;   // as loaded; empty for an appended row
        bool inserted = false;
        bool modified = false;
        qint64 order = 0;        // when it was first changed
    };
    struct Removed {
        QVariantList original;
        qint64 order = 0;
    };

    int fieldIndex(const QString& field) const;   // AppError for an unknown field
    void requireRow() const;
    void touch(Row& row);

    QString m_name;
    QString m_sql;
    State m_state = State::Inactive;
    QList<table_data::Column> m_fields;
    QList<Row> m_rows;
    QList<Removed> m_removed;
    int m_current = -1;
    Row m_editBackup;
    qint64 m_changeCounter = 0;
};
