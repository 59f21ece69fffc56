/*
 * Rows sit in one list addressed by m_current; loading converts incoming values to the column
 * types and keeps a second copy of them as the baseline for later comparison. Editing writes
 * straight into the current row, so post() merely sets flags and change numbers, while cancel()
 * restores a backup or drops the new row. Deleted loaded rows move to a list of their own.
 * changeLog() merges both lists by change number, and commitUpdates() makes the present values the
 * new baseline.
 */
#include "platform/sql/MemTable.h"

#include "platform/AppError.h"

#include <algorithm>

MemTable::MemTable(QString name) : m_name(std::move(name)) {}

void MemTable::close()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_rows.clear();
    m_removed.clear();
    m_current = -1;
    m_state = State::Inactive;
}

void MemTable::load(const table_data::Table& table, bool keepFields)
{
    close();
    // Where each of our fields comes from in the received table (-1: nowhere).
    QList<int> quelle;
    if (keepFields && !m_fields.isEmpty()) {
        for (const auto& f : m_fields) {
            int q = -1;
            for (qsizetype c = 0; c < table.columns.size(); ++c)
                if (table.columns[c].name.compare(f.name, Qt::CaseInsensitive) == 0)
                    q = static_cast<int>(c);
            quelle << q;
        }
    } else {
        m_fields = table.columns;
        for (qsizetype c = 0; c < table.columns.size(); ++c)
            quelle << static_cast<int>(c);
    }
    m_rows.reserve(table.rows.size());
    for (const QVariantList& r : table.rows) {
        Row row;
        row.values.reserve(quelle.size());
        // A field without a source column becomes null, and so does a position past the end of a
        // short row, because value() then yields an invalid QVariant and convertValue() passes
        // nulls through.
        for (qsizetype i = 0; i < quelle.size(); ++i)
            row.values << (quelle[i] < 0 ? QVariant()
                                         : table_data::convertValue(r.value(quelle[i]), m_fields[i].type,
                                                                      m_fields[i].name));
        row.original = row.values;
        m_rows << std::move(row);
    }
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

bool MemTable::hasField(const QString& field) const
{
    for (const auto& f : m_fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int MemTable::fieldIndex(const QString& field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    throw AppError(QStringLiteral("Die Tabelle %1 hat kein Feld „%2“.").arg(m_name, field));
}

void MemTable::requireRow() const
{
    if (m_current < 0 || m_current >= m_rows.size())
        throw AppError(QStringLiteral("Die Tabelle %1 hat keinen aktuellen Datensatz.").arg(m_name));
}

void MemTable::first()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = m_rows.isEmpty() ? -1 : 0;
}

// Posts before moving, because post() works on the row at m_current. The position stops at the row
// count: with two rows it goes 0, 1, 2 and stays there, and eof() is true at 2.
void MemTable::next()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_current >= 0 && m_current < m_rows.size())
        ++m_current;
}

bool MemTable::eof() const
{
    return m_current < 0 || m_current >= m_rows.size();
}

// Compares as text and case-sensitively, so the number 7 matches the text "7". A null finds a null
// but not an empty text. Without a match the current row stays as it was.
bool MemTable::locate(const QString& field, const QVariant& value)
{
    const int f = fieldIndex(field);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = m_rows[i].values[f];
        if (v.isNull() == value.isNull() && (v.isNull() || v.toString() == value.toString())) {
            m_current = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

QVariant MemTable::value(const QString& field) const
{
    requireRow();
    return m_rows[m_current].values[fieldIndex(field)];
}

QString MemTable::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

qint64 MemTable::integer(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0 : v.toLongLong();
}

bool MemTable::isNull(const QString& field) const
{
    return value(field).isNull();
}

void MemTable::edit()
{
    // A second call keeps the first backup; overwriting it would make cancel() return to
    // half-edited values.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    requireRow();
    m_editBackup = m_rows[m_current];
    m_state = State::Edit;
}

void MemTable::append()
{
    if (m_state == State::Inactive)
        throw AppError(QStringLiteral("Die Tabelle %1 ist nicht geöffnet.").arg(m_name));
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    Row row;
    // One null per field keeps access by field index in range. The row's original stays empty, so
    // the inserted flag must be tested before original is compared.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        row.values << QVariant();
    row.inserted = true;
    m_rows << std::move(row);
    m_current = static_cast<int>(m_rows.size() - 1);
    m_state = State::Insert;
}

void MemTable::setValue(const QString& field, const QVariant& value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw AppError(QStringLiteral("Die Tabelle %1 ist nicht im Bearbeitungsmodus.").arg(m_name));
    const int f = fieldIndex(field);
    m_rows[m_current].values[f] = table_data::convertValue(value, m_fields[f].type, m_fields[f].name);
}

// Numbers a row at its first change and leaves it there afterwards. If row A is posted first (1),
// then B (2), then A again, A keeps 1 and stays ahead of B in the log. Order 0 means not yet
// numbered.
void MemTable::touch(Row& row)
{
    if (row.order == 0)
        row.order = ++m_changeCounter;
}

void MemTable::post()
{
    if (m_state == State::Edit) {
        Row& row = m_rows[m_current];
        // An appended row that is edited again remains an insert until it is committed; the log
        // then carries one insert with its latest values.
        if (!row.inserted)
            row.modified = true;
        touch(row);
    } else if (m_state == State::Insert) {
        touch(m_rows[m_current]);
    }
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
}

void MemTable::cancel()
{
    if (m_state == State::Edit) {
        // The backup holds the flags and the change number too, so an earlier posted change of
        // this row survives the cancel.
        m_rows[m_current] = m_editBackup;
    } else if (m_state == State::Insert) {
        m_rows.removeAt(m_current);
        m_current = m_rows.isEmpty() ? -1 : std::min(m_current, static_cast<int>(m_rows.size() - 1));
    }
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
}

void MemTable::remove()
{
    // A row still being inserted is merely dropped. cancel() has then moved the position to
    // another row, so going on would delete that one as well.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    requireRow();
    const Row row = m_rows.takeAt(m_current);
    // An appended, uncommitted row vanishes without a log entry. For a loaded row the delete takes
    // a fresh number and replaces its update: edit X (1), append Y (2), delete X (3) logs the
    // insert of Y, then the delete of X.
    if (!row.inserted)
        m_removed << Removed{row.original, ++m_changeCounter};
    if (m_current >= m_rows.size())
        m_current = static_cast<int>(m_rows.size() - 1);
}

bool MemTable::hasChanges() const
{
    if (!m_removed.isEmpty())
        return true;
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row& r) { return r.inserted || r.modified; });
}

table_data::ChangeLog MemTable::changeLog() const
{
    using table_data::Change;
    using table_data::ChangeState;
    using table_data::ColumnType;
    table_data::ChangeLog log;
    log.name = m_name;
    log.columns = m_fields;
    auto original = [this](const QVariantList& werte) {
        QVariantMap m;
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].type != ColumnType::Blob)
                m.insert(m_fields[i].name, werte.value(i));
        return m;
    };
    QList<QPair<qint64, Change>> aenderungen;
    for (const Row& r : m_rows) {
        if (r.inserted) {
            Change c;
            c.state = ChangeState::Insert;
            for (qsizetype i = 0; i < m_fields.size(); ++i)
                if (!r.values[i].isNull())
                    c.values.insert(m_fields[i].name, r.values[i]);
            aenderungen.append({r.order, c});
        } else if (r.modified) {
            Change c;
            c.state = ChangeState::Update;
            c.original = original(r.original);
            // A column set and then set back to its loaded value is absent here. The separate null
            // test makes a switch between null and a value count, however QVariant compares the
            // two.
            for (qsizetype i = 0; i < m_fields.size(); ++i)
                if (r.values[i] != r.original[i] || r.values[i].isNull() != r.original[i].isNull())
                    c.values.insert(m_fields[i].name, r.values[i]);
            aenderungen.append({r.order, c});
        }
    }
    for (const Removed& r : m_removed) {
        Change c;
        c.state = ChangeState::Delete;
        c.original = original(r.original);
        aenderungen.append({r.order, c});
    }
    std::stable_sort(aenderungen.begin(), aenderungen.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& a : aenderungen)
        log.changes << std::move(a.second);
    return log;
}

void MemTable::commitUpdates()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // From here on changes are measured against the present values, and order 0 lets touch()
    // number a row anew.
    for (Row& r : m_rows) {
        r.original = r.values;
        r.inserted = false;
        r.modified = false;
        r.order = 0;
    }
    m_removed.clear();
}
