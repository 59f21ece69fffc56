/*
 * Runs an SQL query through a prepared SQLite statement and offers the result as rows under a
 * cursor, which can be edited and written back. open() binds the parameters, collects the column
 * names and steps rows into m_rows: the whole result normally, one row at a time when
 * unidirectional. A Field refers to the dataset and a column index, and reads the edit buffer
 * during Edit or Insert, otherwise the current row. post() turns the assigned columns into an
 * insert or update, and cursor moves post a pending row first. With cached updates the writes wait
 * in m_pending until applyUpdates() runs them in one transaction.
 */
#include "platform/sql/Dataset.h"

#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/PutBack.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace dataset_detail {

// Serves locate(): null equals only null, two numbers compare by value whatever their types, and
// everything else compares as text. A stored integer 5 thus matches the double 5.0 and also the
// text "5".
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Without this check a null would read as an empty text further down and match one.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.metaType().id(), tb = b.metaType().id();
    const bool na = ta == QMetaType::LongLong || ta == QMetaType::Double || ta == QMetaType::Int;
    const bool nb = tb == QMetaType::LongLong || tb == QMetaType::Double || tb == QMetaType::Int;
    if (na && nb) {
        // One double is enough to compare as doubles, so 2 and 2.5 stay different. Two integers
        // compare as qint64, because a double holds whole numbers exactly only up to 2^53.
        if (ta == QMetaType::Double || tb == QMetaType::Double)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    return a.toString() == b.toString();
}

// Fifteen significant digits hide the binary rounding of doubles: 0.1 + 0.2 gives "0.3", not
// "0.30000000000000004".
QString numberText(double d)
{
    return QString::number(d, 'g', 15);
}

} // namespace dataset_detail

// ---------------------------------------------------------------- Field

QString Field::name() const
{
    // An index outside the columns, as after the dataset was closed, gives an empty name.
    return m_ds->m_columns.value(m_index);
}

// The result refers into the edit buffer or into m_rows, so it must not be kept across a call that
// changes or reloads them.
const QVariant& Field::stored() const
{
    // Static, because a reference to it is returned: without a current row or with an index out of
    // range the field reads as null.
    static const QVariant keinWert;
    const Dataset& ds = *m_ds;
    const Dataset::Row* r = ds.m_state == Dataset::State::Edit || ds.m_state == Dataset::State::Insert
                                ? &ds.m_editRow.values
                                : ds.currentRow();
    return r && m_index >= 0 && m_index < r->size() ? r->at(m_index) : keinWert;
}

QVariant Field::value() const
{
    return stored();
}

bool Field::isNull() const
{
    return stored().isNull();
}

qint64 Field::toInt64() const
{
    const QVariant& v = stored();
    // A stored integer returns without fetching the column name, which only the error message of
    // the slower path needs.
    return v.metaType().id() == QMetaType::LongLong ? v.toLongLong() : toInt64(v, name());
}

// Null gives 0 and a double loses its fraction towards zero (2.9 gives 2, -2.9 gives -2). Text is
// trimmed and read first as a whole number, then as a real one, so " 12.7 " gives 12; text that is
// neither raises an AppError naming the field.
qint64 Field::toInt64(const QVariant& v, const QString& name)
{
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return static_cast<qint64>(v.toDouble());
    default: {
        bool ok = false;
        const QString t = v.toString().trimmed();
        // The whole-number reading comes first because a detour over double would change large
        // values beyond 2^53.
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        if (ok)
            return static_cast<qint64>(d);
        throw AppError(QStringLiteral("Der Wert \"%1\" im Feld \"%2\" ist keine gültige Zahl.").arg(t, name));
    }
    }
}

int Field::toInt() const
{
    return static_cast<int>(toInt64());
}

double Field::toDouble() const
{
    const QVariant& v = stored();
    return v.metaType().id() == QMetaType::Double ? v.toDouble() : toDouble(v, name());
}

// Null gives 0. Text is read with a decimal point whatever the user's locale, so "1.5" is accepted
// and "1,5" raises the error.
double Field::toDouble(const QVariant& v, const QString& name)
{
    if (v.isNull())
        return 0.0;
    if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Double)
        return v.toDouble();
    bool ok = false;
    const QString t = v.toString().trimmed();
    const double d = t.toDouble(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Der Wert \"%1\" im Feld \"%2\" ist keine gültige Zahl.").arg(t, name));
    return d;
}

Money Field::toMoney() const
{
    return toMoney(stored());
}

// Null gives a default Money. Doubles and texts are rounded half away from zero, so a value
// exactly between two steps goes to the one with the larger magnitude, for negative amounts too.
Money Field::toMoney(const QVariant& v)
{
    if (v.isNull())
        return Money();
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return Money::fromUnits(v.toLongLong());
    case QMetaType::Double:
        return Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
    default:
        // The type id of Money is assigned at run time, so it cannot be a case label and is
        // compared here.
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return Money::fromSql(v.toString(), Rounding::HalfAwayFromZero);
    }
}

QString Field::toString() const
{
    return toString(stored());
}

// Dates and times are written in the same form in which Database binds them, so the text can be
// compared with stored values.
QString Field::toString(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return dataset_detail::numberText(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toSql();
        return v.toString();
    }
}

// Unlike the number readings, a text that is no date raises no error: the result is an invalid
// QDate, which callers must check for.
QDate Field::toDate() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const auto d = parseIsoDate(v.toString());
    return d ? *d : QDate();
}

QDateTime Field::toDateTime() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    // A date without a time reads as midnight of that day.
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const auto d = parseIsoDateTime(v.toString());
    return d ? *d : QDateTime();
}

// Const because it changes the dataset's edit buffer, not the Field itself. It needs edit() or
// append() first, and nothing reaches the database before post().
void Field::setValue(const QVariant& v) const
{
    if (m_ds->m_state != Dataset::State::Edit && m_ds->m_state != Dataset::State::Insert)
        m_ds->fail(QStringLiteral("Feld \"%1\" kann nur beim Bearbeiten gesetzt werden").arg(name()));
    // Must come before the assignment, so that the snapshot holds the buffer without the new
    // value.
    m_ds->bearbeitungMerken();
    QVariant stored = v;
    // Money, int and bool are turned into the types that stepRow() builds from the database, so an
    // edited row reads and compares like a loaded one.
    if (v.metaType() == QMetaType::fromType<Money>())
        stored = v.value<Money>().toDouble();
    else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::Bool)
        stored = v.toLongLong();
    m_ds->m_editRow.values[m_index] = stored;
    // The mark is set even when the value equals the old one; post() writes exactly the marked
    // columns.
    m_ds->m_editRow.assigned[static_cast<size_t>(m_index)] = true;
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Database& db, QString name) : m_db(db), m_name(std::move(name)) {}

Dataset::~Dataset()
{
    // A pending row was either posted by its owner or is given up here:
    // a destructor cannot report a refused write.
    m_selbst.reset();
    // With m_selbst released, this cancel() records no new snapshot, and put-backs recorded
    // earlier find their weak pointer expired instead of reaching a destroyed dataset.
    cancel();
    finalize();
}

// Records the editing state before its first change under the current PutBackOnError stamp. Later
// calls under the same stamp return at once, so the oldest state is kept: edit() followed by three
// setValue() calls goes back to the state before edit().
void Dataset::bearbeitungMerken()
{
    if (m_bearbeitungGemerkt == PutBackOnError::stamp() || !m_selbst || m_unidirectional
        || !PutBackOnError::recording())
        return;
    m_bearbeitungGemerkt = PutBackOnError::stamp();
    PutBackOnError::record([selbst = std::weak_ptr<Dataset*>(m_selbst), stand = m_zeilenStand, zustand = m_state,
                            zeile = m_editRow, pos = m_pos, eof = m_eof, bof = m_bof] {
        // The dataset may be gone by now, or its rows reloaded, posted or deleted. In the latter
        // case m_zeilenStand has moved on, and the saved position and buffer no longer fit the
        // rows.
        const std::shared_ptr<Dataset*> da = selbst.lock();
        if (!da || (*da)->m_zeilenStand != stand)
            return;
        Dataset& d = **da;
        d.m_state = zustand;
        d.m_editRow = zeile;
        d.m_pos = pos;
        d.m_eof = eof;
        d.m_bof = bof;
    });
}

// Wrong use of the dataset is raised as an SqlError too, with SQLITE_MISUSE as its code, so
// callers catch it along with engine errors.
void Dataset::fail(const QString& what) const
{
    throw SqlError(what, m_sql, SQLITE_MISUSE);
}

void Dataset::setSql(const QString& sql)
{
    // Closing comes before the new text is stored: it may post a pending row, and updateTable()
    // can take the table name from the old m_sql.
    if (isOpen())
        close();
    m_sql = sql;
}

void Dataset::clearSql()
{
    setSql(QString());
    m_params.clear();
}

void Dataset::addSql(const QString& line)
{
    if (isOpen())
        close();
    // The line break keeps "select a" and "from t" from running together and ends a "--" comment
    // with its line.
    if (!m_sql.isEmpty())
        m_sql += u'\n';
    m_sql += line;
}

void Dataset::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_preparedSql.clear();
}

// Leaves m_stmt ready for its first step with m_params bound. The same SQL text as last time
// reuses the compiled statement; any other text replaces it.
void Dataset::prepare(const QString& sql)
{
    if (!m_db.isOpen())
        fail(QStringLiteral("keine Verbindung zur Datenbank"));
    if (m_stmt && m_preparedSql == sql) {
        // SQLite refuses to bind to a statement that is still running, so the reset comes first. A
        // reset keeps the old values, hence the separate clearing.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    } else {
        finalize();
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db.handle(), utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, &tail)
            != SQLITE_OK)
            m_db.raise(sql);
        // For blank text or a mere comment SQLite reports success but delivers no statement.
        if (!m_stmt)
            fail(QStringLiteral("leere Anweisung"));
        try {
            Database::refuseTrailingText(m_db.handle(), tail, utf8.constData() + utf8.size(), sql);
        } catch (...) {
            // m_preparedSql is not set yet, so the refused statement is dropped rather than left
            // without its text.
            finalize();
            throw;
        }
        m_preparedSql = sql;
    }
    Database::bindAll(m_stmt, m_params, sql);
}

// Fetches the next row and returns false after the last one. "above" is the row loaded before it,
// if there is one, and must have the same columns, since texts are compared column by column.
bool Dataset::stepRow(Row& into, const Row* above)
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        // Message and code are read before the reset, because later calls on the connection may
        // replace them.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
        const int code = sqlite3_extended_errcode(m_db.handle());
        sqlite3_reset(m_stmt);
        throw SqlError(msg, m_sql, code);
    }
    const int n = sqlite3_column_count(m_stmt);
    into.clear();
    into.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Numbers and null are built in place, as Database::columnValue
        // builds them, without asking the engine for the type twice; the
        // column's value is fetched once, its readings need no statement.
        sqlite3_value* wert = sqlite3_column_value(m_stmt, i);
        const int typ = sqlite3_value_type(wert);
        if (typ == SQLITE_FLOAT) {
            into.emplaceBack(sqlite3_value_double(wert));
            continue;
        }
        if (typ == SQLITE_INTEGER) {
            into.emplaceBack(static_cast<qint64>(sqlite3_value_int64(wert)));
            continue;
        }
        if (typ == SQLITE_NULL) {
            into.emplaceBack();
            continue;
        }
        // A text equal to the one above it shares that row's string: lists
        // repeat names and dates down their rows, and a copy of each would
        // cost an allocation each.
        if (above && typ == SQLITE_TEXT) {
            const QVariant& oben = (*above)[i];
            if (oben.metaType().id() == QMetaType::QString) {
                // Wraps the engine's own bytes without a copy. They are valid only until the
                // statement moves on, which is long enough for the comparison.
                const QByteArray text = QByteArray::fromRawData(
                    reinterpret_cast<const char*>(sqlite3_value_text(wert)), sqlite3_value_bytes(wert));
                if (*static_cast<const QString*>(oben.constData()) == text) {
                    into.append(oben);
                    continue;
                }
            }
        }
        into.append(Database::columnValue(m_stmt, i));
    }
    return true;
}

void Dataset::checkFieldDefs() const
{
    for (const FieldDef& d : m_fieldDefs)
        if (fieldIndex(d.name) < 0)
            throw SqlError(QStringLiteral("Feld \"%1\" nicht gefunden").arg(d.name), m_sql, SQLITE_ERROR);
}

void Dataset::open()
{
    if (isOpen())
        close();
    // The query becomes a subquery, so the filter sees its result columns and needs no merging
    // with a where clause of its own: "id > 5" gives "select * from (select ...) where id > 5".
    if (m_filtered && !m_filter.trimmed().isEmpty())
        prepare(QStringLiteral("select * from (%1) where %2").arg(m_sql, m_filter));
    else
        prepare(m_sql);
    m_columns.clear();
    const int n = sqlite3_column_count(m_stmt);
    m_columnIndex.clear();
    for (int i = 0; i < n; ++i) {
        m_columns << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        // The first of two equal names wins, as with a lookup by name.
        if (!m_columnIndex.contains(m_columns.back().toLower()))
            m_columnIndex.insert(m_columns.back().toLower(), i);
    }
    // Runs before the state becomes Browse, so a declared field missing from the result raises its
    // error while the dataset is still inactive.
    checkFieldDefs();
    m_rows.clear();
    // Invalidates snapshots that were recorded for the earlier rows.
    ++m_zeilenStand;
    m_state = State::Browse;
    // Only the first row is read here; the statement stays active, and next() fetches the others.
    if (m_unidirectional) {
        Row r;
        if (stepRow(r))
            m_rows.append(r);
    } else {
        Row r;
        // The pointer to the last row is taken anew each time, since append() may move the rows in
        // memory. The moved-from r can be reused because stepRow() clears it first.
        while (stepRow(r, m_rows.isEmpty() ? nullptr : &m_rows.constLast()))
            m_rows.append(std::move(r));
        sqlite3_reset(m_stmt);
    }
    first();
}

int Dataset::exec()
{
    if (isOpen())
        close();
    prepare(m_sql);
    Row scratch;
    while (stepRow(scratch)) {
    }
    sqlite3_reset(m_stmt);
    return sqlite3_changes(m_db.handle());
}

int Dataset::execScript()
{
    if (isOpen())
        close();
    if (!m_params.isEmpty())
        fail(QStringLiteral("ein Skript nimmt keine Parameter"));
    if (!m_db.isOpen())
        fail(QStringLiteral("keine Verbindung zur Datenbank"));
    // sqlite3_changes() covers only the latest statement, so the running total is compared
    // instead: a script inserting 3 and then 2 rows returns 5.
    const int before = sqlite3_total_changes(m_db.handle());
    m_db.execScript(m_sql);
    return sqlite3_total_changes(m_db.handle()) - before;
}

void Dataset::close()
{
    // A pending row is written, not lost; a row the database refuses is
    // dropped so that the query can still close, and the error goes on.
    if (m_state == State::Edit || m_state == State::Insert) {
        try {
            // post() may also fail before writing, for instance on a required field left null, and
            // then leaves the row pending; the handler drops it.
            post();
        } catch (...) {
            cancel();
            closeCursor();
            throw;
        }
    }
    closeCursor();
}

// The statement is reset but kept, so opening the same SQL again skips the compilation.
void Dataset::closeCursor()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_state = State::Inactive;
    ++m_zeilenStand;
    m_rows.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_pos = -1;
    m_eof = m_bof = true;
}

// After next() has run past the end, m_pos still stands on the last row and this still returns it.
// Callers that need a real row therefore check m_eof as well.
const Dataset::Row* Dataset::currentRow() const
{
    if (m_pos < 0 || m_rows.isEmpty())
        return nullptr;
    // A unidirectional query keeps a single row in m_rows, while m_pos counts how many rows it has
    // advanced.
    const int idx = m_unidirectional ? 0 : m_pos;
    return idx < m_rows.size() ? &m_rows[idx] : nullptr;
}

Dataset::Row* Dataset::currentRowMutable()
{
    return const_cast<Row*>(currentRow());
}

// Must be called before m_pos changes, because post() copies the edited values into the row at
// m_pos or inserts the new one after it.
void Dataset::autoPost()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void Dataset::first()
{
    if (!isOpen())
        fail(QStringLiteral("Abfrage ist nicht geöffnet"));
    autoPost();
    // At position 0 nothing has been passed yet, so the call is allowed, and open() relies on
    // that.
    if (m_unidirectional && m_pos > 0)
        fail(QStringLiteral("eine Abfrage in einer Richtung kann nicht zurückgehen"));
    m_bof = true;
    m_pos = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
}

void Dataset::next()
{
    if (!isOpen())
        fail(QStringLiteral("Abfrage ist nicht geöffnet"));
    autoPost();
    if (m_eof)
        return;
    m_bof = false;
    if (m_unidirectional) {
        Row r;
        if (stepRow(r)) {
            // The slot exists: an empty result has m_eof set from first() on and returned above.
            m_rows[0] = std::move(r);
            ++m_pos;
        } else {
            m_eof = true;
            sqlite3_reset(m_stmt);
        }
        return;
    }
    // On the last row the position stays and only m_eof changes. With 3 rows, three calls from the
    // first give positions 1, 2 and 2 with m_eof set.
    if (m_pos + 1 < m_rows.size())
        ++m_pos;
    else
        m_eof = true;
}

void Dataset::prior()
{
    if (m_unidirectional)
        fail(QStringLiteral("eine Abfrage in einer Richtung kann nicht zurückgehen"));
    autoPost();
    m_eof = false;
    if (m_pos > 0)
        --m_pos;
    else
        m_bof = true;
}

void Dataset::last()
{
    if (m_unidirectional)
        fail(QStringLiteral("eine Abfrage in einer Richtung kann nicht springen"));
    autoPost();
    m_pos = static_cast<int>(m_rows.size()) - 1;
    // With rows present m_eof stays false, so a loop that runs until the end still visits the last
    // row.
    m_eof = m_rows.isEmpty();
    m_bof = m_rows.isEmpty();
}

bool Dataset::moveTo(int row)
{
    if (m_unidirectional)
        fail(QStringLiteral("eine Abfrage in einer Richtung kann nicht springen"));
    // Checked before autoPost(), so a row number out of range leaves the cursor and a pending edit
    // untouched.
    if (row < 0 || row >= m_rows.size())
        return false;
    autoPost();
    m_pos = row;
    m_eof = m_bof = false;
    return true;
}

bool Dataset::isEmpty() const
{
    return m_rows.isEmpty();
}

int Dataset::recordCount() const
{
    // The number of rows of a unidirectional query is unknown until it has been read to its end.
    return m_unidirectional ? -1 : static_cast<int>(m_rows.size());
}

// Searches from the first row, not from the current one, and stops at the first match. Without a
// match the cursor stays, though a pending row has been posted by then.
bool Dataset::locate(const QString& fieldName, const QVariant& value)
{
    if (m_unidirectional)
        fail(QStringLiteral("Suche in einer Abfrage in einer Richtung"));
    autoPost();
    const int idx = fieldIndex(fieldName);
    if (idx < 0)
        fail(QStringLiteral("Feld \"%1\" nicht gefunden").arg(fieldName));
    for (int i = 0; i < m_rows.size(); ++i) {
        if (dataset_detail::sameValue(m_rows[i][idx], value)) {
            m_pos = i;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// The keys are lower case. A name already spelled that way is found without building a lowered
// copy; others are lowered for a second lookup, and -1 means there is no such column.
int Dataset::fieldIndex(const QString& name) const
{
    const auto it = m_columnIndex.constFind(name);
    if (it != m_columnIndex.constEnd())
        return it.value();
    return m_columnIndex.value(name.toLower(), -1);
}

Field Dataset::fieldByName(const QString& name)
{
    const int idx = fieldIndex(name);
    if (idx < 0)
        throw SqlError(QStringLiteral("Feld \"%1\" nicht gefunden").arg(name), m_sql, SQLITE_ERROR);
    return Field(this, idx);
}

// Without a table set explicitly, the first plain name after "from" is used: "select * from orders
// o join items i" gives "orders".
QString Dataset::updateTable() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(m_sql);
    if (!m.hasMatch())
        fail(QStringLiteral("keine Tabelle zum Schreiben"));
    return m.captured(1);
}

QStringList Dataset::keyFields() const
{
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    // Tables without an id column are addressed by the engine's rowid.
    if (fieldIndex(QStringLiteral("id")) < 0 && fieldIndex(QStringLiteral("rowid")) >= 0)
        return {QStringLiteral("rowid")};
    return {QStringLiteral("id")};
}

// The new row lives only in m_editRow, all null and unassigned. The rows and the cursor stay as
// they are until post(), so cancel() has nothing to undo there.
void Dataset::append()
{
    if (!isOpen())
        fail(QStringLiteral("Abfrage ist nicht geöffnet"));
    autoPost();
    bearbeitungMerken();
    const int n = fieldCount();
    m_editRow = EditRow();
    m_editRow.values = Row(n);
    m_editRow.original = m_editRow.values;
    m_editRow.assigned.assign(static_cast<size_t>(n), false);
    m_state = State::Insert;
}

void Dataset::edit()
{
    if (!isOpen())
        fail(QStringLiteral("Abfrage ist nicht geöffnet"));
    // A second call must not refill the buffer, or the values assigned so far would be lost.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const Row* r = currentRow();
    if (!r || m_eof)
        fail(QStringLiteral("keine Zeile zum Bearbeiten"));
    bearbeitungMerken();
    m_editRow.values = *r;
    // Keeps the key as it was loaded, so post() finds the row even after the key column itself was
    // edited.
    m_editRow.original = *r;
    m_editRow.assigned.assign(static_cast<size_t>(fieldCount()), false);
    m_state = State::Edit;
}

void Dataset::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        bearbeitungMerken();
        // The buffer keeps its content, but fields read it only during Edit or Insert, so they
        // show the stored row again.
        m_state = State::Browse;
    }
}

void Dataset::write(const QString& sql, const QVariantList& params)
{
    if (m_cachedUpdates)
        m_pending.push_back({sql, params});
    else
        m_db.exec(sql, params);
}

// Checks the required fields, builds the statement from the assigned columns, writes it and only
// then updates the row in memory. An error raised before the write leaves the row in editing,
// where it can be corrected.
void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    bearbeitungMerken();
    for (const FieldDef& d : m_fieldDefs) {
        if (!d.required)
            continue;
        const int idx = fieldIndex(d.name);
        if (idx >= 0 && m_editRow.values[idx].isNull())
            throw AppError(QStringLiteral("Das Feld \"%1\" muss einen Wert haben.").arg(d.name));
    }
    const QString table = updateTable();
    const QStringList tableColumns = m_db.columnNames(table);
    auto inTable = [&](const QString& c) {
        for (const QString& t : tableColumns)
            if (t.compare(c, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    QStringList cols;
    QVariantList vals;
    // Unassigned columns are left out, so an insert gets the table's defaults and an update does
    // not touch them.
    for (int i = 0; i < fieldCount(); ++i) {
        if (!m_editRow.assigned[static_cast<size_t>(i)])
            continue;
        // An assigned column that comes from a joined table or an expression is refused instead of
        // being dropped silently.
        if (!inTable(m_columns[i]))
            fail(QStringLiteral("Feld \"%1\" gehört nicht zur Tabelle \"%2\"").arg(m_columns[i], table));
        cols << Database::quoted(m_columns[i]);
        vals << m_editRow.values[i];
    }

    // A row the database refuses goes with the error: the action that posted
    // it stops, and a later close must neither write it nor meet it again.
    // The action's put-back gives the entry back to try again.
    const auto schreiben = [this](const QString& sql, const QVariantList& params) {
        try {
            write(sql, params);
        } catch (...) {
            cancel();
            throw;
        }
    };
    if (m_state == State::Insert) {
        if (!cols.isEmpty()) {
            QStringList marks;
            for (qsizetype i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            // Two assigned columns a and b give "insert into t (a,b) values (?,?)", with the names
            // quoted and vals in the same order.
            schreiben(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(Database::quoted(table), cols.join(u','), marks.join(u',')),
                      vals);
        }
        if (!m_unidirectional) {
            // The new row becomes the current one, as after a posted append.
            const int at = m_eof || m_pos < 0 ? static_cast<int>(m_rows.size()) : m_pos + 1;
            // The row goes in after the current one: from position 1 it lands at 2, and past the
            // end or in an empty result it is added last. It holds the entered values; what the
            // database fills in, such as a generated id, is not read back.
            m_rows.insert(at, m_editRow.values);
            m_pos = at;
            m_eof = m_bof = false;
        }
    } else {
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            QStringList where;
            for (const QString& k : keyFields()) {
                const int idx = fieldIndex(k);
                if (idx < 0)
                    fail(QStringLiteral("Schlüsselfeld \"%1\" fehlt in der Abfrage").arg(k));
                const QVariant key = m_editRow.original[idx];
                // In SQL "= null" is never true, so a null key needs "is null" and takes no
                // parameter.
                if (key.isNull()) {
                    where << Database::quoted(k) + QStringLiteral(" is null");
                } else {
                    where << Database::quoted(k) + QStringLiteral(" = ?");
                    // Key values follow the new values, matching the order of the marks in "set a
                    // = ?, b = ? where id = ?".
                    vals << key;
                }
            }
            schreiben(QStringLiteral("update %1 set %2 where %3")
                          .arg(Database::quoted(table), sets.join(u','), where.join(QStringLiteral(" and "))),
                      vals);
        }
        if (Row* r = currentRowMutable())
            *r = m_editRow.values;
    }
    // Reached only after a successful write. Snapshots taken before it no longer apply, so a later
    // error does not reopen a row that has been written.
    ++m_zeilenStand;
    m_state = State::Browse;
}

void Dataset::deleteRow()
{
    // A row not yet posted exists only in the buffer, so dropping it is enough.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, since its row is about to go.
    cancel();
    const Row* r = currentRow();
    if (!r || m_eof)
        fail(QStringLiteral("keine Zeile zum Löschen"));
    QStringList where;
    QVariantList vals;
    for (const QString& k : keyFields()) {
        const int idx = fieldIndex(k);
        if (idx < 0)
            fail(QStringLiteral("Schlüsselfeld \"%1\" fehlt in der Abfrage").arg(k));
        where << Database::quoted(k) + QStringLiteral(" = ?");
        vals << (*r)[idx];
    }
    write(QStringLiteral("delete from %1 where %2")
              .arg(Database::quoted(updateTable()), where.join(QStringLiteral(" and "))),
          vals);
    // The rows in memory change only after write() has returned; a refused delete leaves them as
    // they were.
    ++m_zeilenStand;
    if (!m_unidirectional) {
        // The following row moves into this position. Deleting the last of 3 rows takes m_pos from
        // 2 to 1, and deleting the only row gives -1 with m_eof set.
        m_rows.removeAt(m_pos);
        if (m_pos >= m_rows.size()) {
            m_pos = static_cast<int>(m_rows.size()) - 1;
            m_eof = m_rows.isEmpty();
        }
    }
}

void Dataset::applyUpdates()
{
    autoPost();
    if (m_pending.empty())
        return;
    // If one write fails, the guard rolls back those before it. The list is cleared only after the
    // commit, so it is still complete for another attempt.
    Transaction t(m_db);
    for (const PendingWrite& w : m_pending)
        m_db.exec(w.sql, w.params);
    t.commit();
    m_pending.clear();
}
