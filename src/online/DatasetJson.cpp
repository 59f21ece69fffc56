/*
 * Carries database tables and lists of row changes as JSON text in both directions, with typed
 * columns stated ahead of the rows. Writing appends straight to one byte array. Reading runs on a
 * pull reader that moves a single position through the text; callers open a block, ask for the
 * next member or element, and must read exactly one value before asking again. Because the column
 * types decide how a value is read, columns have to arrive before rows. A deviation from the
 * expected form ends in an AppError, so a caller gets a whole result or none.
 */
#include "online/DatasetJson.h"

#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"

#include <cmath>
#include <limits>

namespace dataset_json_detail {

// Up to 32 blocks may be open at once and the 33rd is refused. This also bounds the recursion of
// skipValue, which would otherwise go as deep as the received text demands.
constexpr std::size_t kMaxDepth = 32;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives 0 to 15, for example 11 for both b and B, and -1 for a character that is no hex digit;
// callers test for the negative value before they calculate with it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes code points up to U+10FFFF that are no surrogates; readString sorts those out beforehand.
// Example: U+00E9 is below 0x800, so the first byte is 0xC0 | 3 = 0xC3 and the second 0x80 | 0x29
// = 0xA9.
void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Never returns, so callers may go on after a check without an else, as readColumns does when it
// uses *t.
[[noreturn]] void formatFault(const QString& what)
{
    throw AppError(QStringLiteral("Die übertragenen Daten haben nicht das erwartete Format: %1").arg(what));
}

// Name and type may come in either order. Once its flag is set, a repeated member falls through to
// the last branch and is refused like an unknown one.
QList<dataset_json::Column> readColumns(dataset_json::JsonReader& r)
{
    using namespace dataset_json;
    QList<Column> columns;
    r.beginArray();
    while (r.nextElement()) {
        Column c;
        bool hasName = false;
        bool hasType = false;
        QString member;
        r.beginObject();
        while (r.nextMember(member)) {
            if (member == QLatin1String("name") && !hasName) {
                c.name = r.readString();
                // An empty name leaves the flag unset, so the column is treated as having no name.
                hasName = !c.name.isEmpty();
            } else if (member == QLatin1String("type") && !hasType) {
                const auto t = typeFromName(r.readString());
                if (!t)
                    formatFault(QStringLiteral("unbekannte Spaltenart"));
                c.type = *t;
                hasType = true;
            } else {
                formatFault(QStringLiteral("unbekannte Angabe „%1“ einer Spalte").arg(member));
            }
        }
        if (!hasName || !hasType)
            formatFault(QStringLiteral("Spalte ohne Name oder Art"));
        // Names that differ only in case, such as Id and ID, count as the same column here,
        // although findColumn later looks them up by exact spelling.
        for (const Column& other : columns)
            if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                formatFault(QStringLiteral("Spalte „%1“ doppelt").arg(c.name));
        columns << c;
    }
    return columns;
}

QVariant readValue(dataset_json::JsonReader& r, dataset_json::ColumnType type)
{
    using dataset_json::ColumnType;
    // Null is allowed for each column type, so it is tried before the type decides. readNull
    // consumes nothing but white space when it answers false, which leaves the value for the
    // switch.
    if (r.readNull())
        return QVariant();
    switch (type) {
    case ColumnType::Integer:
        return QVariant(r.readInteger());
    case ColumnType::Float:
        return QVariant(r.readNumber());
    case ColumnType::Text:
        return QVariant(r.readString());
    case ColumnType::Blob:
        return QVariant(r.readByteString());
    }
    Q_UNREACHABLE();
}

// The result points into the given list and holds only while that list is unchanged. The
// comparison is case-sensitive; nullptr means no such column.
const dataset_json::Column* findColumn(const QList<dataset_json::Column>& columns, const QString& name)
{
    for (const auto& c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Writes only the member, without braces around it, for example
// "columns":[{"name":"id","type":"integer"}]; the caller has opened the table's object and closes
// it after the rows.
void writeColumns(QByteArray& out, const QList<dataset_json::Column>& columns)
{
    out += "\"columns\":[";
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        out += "{\"name\":";
        dataset_json::appendString(out, columns[i].name);
        out += ",\"type\":";
        dataset_json::appendString(out, dataset_json::typeName(columns[i].type));
        out += '}';
    }
    out += ']';
}

// The map is walked in key order, so members come out sorted by name and not in column order.
// Columns without an entry are left out, while an entry without a column is an error, since its
// type would be unknown.
void writeRowObject(QByteArray& out, const QVariantMap& values, const QList<dataset_json::Column>& columns)
{
    out += '{';
    bool first = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const dataset_json::Column* c = findColumn(columns, it.key());
        if (!c)
            formatFault(QStringLiteral("Spalte „%1“ fehlt in der Spaltenliste").arg(it.key()));
        if (!first)
            out += ',';
        first = false;
        dataset_json::appendString(out, it.key());
        out += ':';
        dataset_json::appendValue(out, it.value(), c->type);
    }
    out += '}';
}

// A column that is absent from the text stays absent from the map, whereas one sent as null is
// entered with an invalid QVariant. Callers can therefore tell "not given" from "null".
QVariantMap readRowObject(dataset_json::JsonReader& r, const QList<dataset_json::Column>& columns)
{
    QVariantMap values;
    QString member;
    r.beginObject();
    while (r.nextMember(member)) {
        const dataset_json::Column* c = findColumn(columns, member);
        // The duplicate test has to come before the insert, which would silently replace the
        // earlier value.
        if (!c || values.contains(member))
            formatFault(QStringLiteral("unbekannte oder doppelte Spalte „%1“").arg(member));
        values.insert(member, readValue(r, c->type));
    }
    return values;
}

// A table's object: its columns first, then each row through the callback.
template <typename ZeileLesen>
void tabellenKoerper(dataset_json::JsonReader& r, QList<dataset_json::Column>& columns, ZeileLesen zeile,
                     const QString& was)
{
    // The two flags enforce the order: rows arriving before columns, or either of them twice, end
    // in the last branch.
    bool hasColumns = false;
    bool hasRows = false;
    QString member;
    r.beginObject();
    while (r.nextMember(member)) {
        if (member == QLatin1String("columns") && !hasColumns) {
            // Filled through the caller's reference before the first row, because the row callback
            // reads its types from this same list.
            columns = readColumns(r);
            hasColumns = true;
        } else if (member == QLatin1String("rows") && hasColumns && !hasRows) {
            hasRows = true;
            r.beginArray();
            // The callback must consume exactly one element each time; nextElement then expects a
            // comma or the closing bracket.
            while (r.nextElement())
                zeile();
        } else {
            formatFault(QStringLiteral("unerwartete Angabe „%1“").arg(member));
        }
    }
    if (!hasColumns || !hasRows)
        formatFault(QStringLiteral("%1 ohne Spalten oder Zeilen").arg(was));
}

} // namespace dataset_json_detail

namespace dataset_json {

// These names are the form used in the transferred text. typeFromName compares against them, so
// both directions stay in step, but a new type must also be added to the list in its loop.
QString typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
        return QStringLiteral("integer");
    case ColumnType::Float:
        return QStringLiteral("float");
    case ColumnType::Text:
        return QStringLiteral("text");
    case ColumnType::Blob:
        return QStringLiteral("blob");
    }
    Q_UNREACHABLE();
}

std::optional<ColumnType> typeFromName(QStringView name)
{
    for (ColumnType t : {ColumnType::Integer, ColumnType::Float, ColumnType::Text, ColumnType::Blob})
        if (name == typeName(t))
            return t;
    return std::nullopt;
}

// Works on the UTF-8 bytes. Bytes from 0x80 up are copied unchanged, as the characters that need
// escaping are all ASCII and never occur inside a multi-byte sequence.
void appendString(QByteArray& out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendValue(QByteArray& out, const QVariant& value, ColumnType type)
{
    // An empty text in a valid variant is not null and is written as "", so the two remain
    // distinct for the receiver.
    if (value.isNull()) {
        out += "null";
        return;
    }
    switch (type) {
    case ColumnType::Integer:
        out += QByteArray::number(value.toLongLong());
        return;
    case ColumnType::Float: {
        const double d = value.toDouble();
        // JSON has no notation for infinity or NaN, and readNumber would refuse them as well.
        if (!std::isfinite(d))
            throw AppError(QStringLiteral("Eine Zahl ohne endlichen Wert lässt sich nicht übertragen."));
        // 17 significant digits are enough to get the identical double back: 0.1 is written as
        // 0.10000000000000001. A whole value such as 3.0 becomes 3, which readNumber accepts.
        out += QByteArray::number(d, 'g', 17);
        return;
    }
    case ColumnType::Text:
        appendString(out, value.toString());
        return;
    case ColumnType::Blob: {
        // Each byte is the character of that code (U+0000 to U+00FF): a
        // text blob travels almost as it is, any bytes stay possible.
        static const char hex[] = "0123456789abcdef";
        const QByteArray bytes = value.toByteArray();
        // An estimate that allows one extra byte in sixteen; with more escapes the array simply
        // grows.
        out.reserve(out.size() + bytes.size() + bytes.size() / 16 + 2);
        out += '"';
        const char* p = bytes.constData();
        const char* const ende = p + bytes.size();
        // Each pass copies a run of plain ASCII bytes in one go and then handles the single byte
        // that stopped it. Bytes 61 62 FC give the run "ab", followed by the pair C3 BC.
        while (p < ende) {
            const char* lauf = p;
            while (lauf < ende && static_cast<unsigned char>(*lauf) >= 0x20 && static_cast<unsigned char>(*lauf) < 0x80
                   && *lauf != '"' && *lauf != '\\')
                ++lauf;
            out.append(p, lauf - p);
            if (lauf == ende)
                break;
            const auto c = static_cast<unsigned char>(*lauf);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                // For 0x80 to 0xFF, c >> 6 is 2 or 3, so the lead byte is 0xC2 or 0xC3. Those are
                // the only two leads that readByteString accepts.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            p = lauf + 1;
        }
        out += '"';
        return;
    }
    }
}

// Rows are arrays whose values belong to the columns by position, for example
// {"t":{"columns":[...],"rows":[[1,"a"]]}}. An empty list gives {}.
QByteArray writeTables(const QList<Table>& tables)
{
    QByteArray out;
    out += '{';
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const Table& table = tables[t];
        if (t > 0)
            out += ',';
        appendString(out, table.name);
        out += ":{";
        dataset_json_detail::writeColumns(out, table.columns);
        out += ",\"rows\":[";
        for (qsizetype i = 0; i < table.rows.size(); ++i) {
            const QVariantList& row = table.rows[i];
            // The loop below uses the value's index for the columns as well, so a longer row would
            // read past their end, and readTables rejects a row of any other width.
            if (row.size() != table.columns.size())
                dataset_json_detail::formatFault(QStringLiteral("Zeile mit falscher Anzahl Werte"));
            if (i > 0)
                out += ',';
            out += '[';
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (c > 0)
                    out += ',';
                appendValue(out, row[c], table.columns[c].type);
            }
            out += ']';
        }
        out += "]}";
    }
    out += '}';
    return out;
}

QList<Table> readTables(QByteArrayView json)
{
    JsonReader r(json);
    QList<Table> tables;
    QString name;
    r.beginObject();
    while (r.nextMember(name)) {
        Table table;
        table.name = name;
        // The callback sees the table by reference, so by the time a row arrives table.columns is
        // already complete.
        dataset_json_detail::tabellenKoerper(
            r, table.columns,
            [&] {
                QVariantList row;
                row.reserve(table.columns.size());
                r.beginArray();
                while (r.nextElement()) {
                    // Checked before reading, because row.size() is the index of the column whose
                    // type is needed next. With two columns, a third value stops here instead of
                    // indexing past the list.
                    if (row.size() == table.columns.size())
                        r.fail("zu viele Werte");
                    row << dataset_json_detail::readValue(r, table.columns[row.size()].type);
                }
                if (row.size() != table.columns.size())
                    r.fail("zu wenige Werte");
                table.rows << std::move(row);
            },
            QStringLiteral("Datenbestand"));
        tables << std::move(table);
    }
    // Refuses anything but white space behind the outer object, such as a second document.
    r.finish();
    return tables;
}

// Writes one table whose rows are objects and not arrays, because a change may hold only some of
// the columns, for example {"state":"U","original":{"id":5},"values":{"name":"x"}}.
QByteArray writeChangeLog(const ChangeLog& log)
{
    QByteArray out;
    out += '{';
    appendString(out, log.name);
    out += ":{";
    dataset_json_detail::writeColumns(out, log.columns);
    out += ",\"rows\":[";
    for (qsizetype i = 0; i < log.changes.size(); ++i) {
        const Change& c = log.changes[i];
        if (i > 0)
            out += ',';
        out += "{\"state\":";
        out += c.state == ChangeState::Insert ? "\"I\"" : c.state == ChangeState::Update ? "\"U\"" : "\"D\"";
        out += ",\"original\":";
        // An insert has no earlier row and a delete no new one. That side is written as null
        // whatever its map contains, but the member itself must be there, as readChange requires
        // all three.
        if (c.state == ChangeState::Insert)
            out += "null";
        else
            dataset_json_detail::writeRowObject(out, c.original, log.columns);
        out += ",\"values\":";
        if (c.state == ChangeState::Delete)
            out += "null";
        else
            dataset_json_detail::writeRowObject(out, c.values, log.columns);
        out += '}';
    }
    out += "]}}";
    return out;
}

} // namespace dataset_json

namespace dataset_json_detail {

// The three members may come in any order, each exactly once. A null leaves the map empty, the
// same result as an empty object.
dataset_json::Change readChange(dataset_json::JsonReader& r, const QList<dataset_json::Column>& columns)
{
    using dataset_json::ChangeState;
    dataset_json::Change c;
    bool hasState = false;
    bool hasOriginal = false;
    bool hasValues = false;
    QString key;
    r.beginObject();
    while (r.nextMember(key)) {
        if (key == QLatin1String("state") && !hasState) {
            const QString s = r.readString();
            if (s == QLatin1String("I"))
                c.state = ChangeState::Insert;
            else if (s == QLatin1String("U"))
                c.state = ChangeState::Update;
            else if (s == QLatin1String("D"))
                c.state = ChangeState::Delete;
            else
                r.fail("Änderungsart");
            hasState = true;
        } else if (key == QLatin1String("original") && !hasOriginal) {
            hasOriginal = true;
            if (!r.readNull())
                c.original = readRowObject(r, columns);
        } else if (key == QLatin1String("values") && !hasValues) {
            hasValues = true;
            if (!r.readNull())
                c.values = readRowObject(r, columns);
        } else {
            r.fail("Angabe einer Änderung");
        }
    }
    if (!hasState || !hasOriginal || !hasValues)
        r.fail("unvollständige Änderung");
    return c;
}

} // namespace dataset_json_detail

namespace dataset_json {

ChangeLog readChangeLog(QByteArrayView json)
{
    JsonReader r(json);
    ChangeLog log;
    QString name;
    r.beginObject();
    // The list has exactly one table, so the first member must exist; {} is refused.
    if (!r.nextMember(name))
        dataset_json_detail::formatFault(QStringLiteral("Änderungsliste ohne Tabelle"));
    log.name = name;
    dataset_json_detail::tabellenKoerper(
        r, log.columns, [&] { log.changes << dataset_json_detail::readChange(r, log.columns); },
        QStringLiteral("Änderungsliste"));
    // This call does two jobs: it detects a second table, and it consumes the closing brace of the
    // outer object. Without it finish would find a block still open and fail.
    if (r.nextMember(name))
        dataset_json_detail::formatFault(QStringLiteral("mehr als eine Tabelle in der Änderungsliste"));
    r.finish();
    return log;
}

// ---- reader

void JsonReader::fail(const char* what) const
{
    // The position is a byte offset into the UTF-8 text, not a character count, and tells where
    // the reader stood when it gave up.
    dataset_json_detail::formatFault(
        QStringLiteral("%1 an Stelle %2").arg(QString::fromUtf8(what)).arg(m_pos));
}

void JsonReader::skipSpace()
{
    while (m_pos < m_text.size() && dataset_json_detail::isSpace(m_text[m_pos]))
        ++m_pos;
}

// Skips white space first, so blanks before a comma, a colon or an opening bracket need no care
// from the callers.
void JsonReader::expect(char c)
{
    skipSpace();
    if (m_pos >= m_text.size() || m_text[m_pos] != c)
        fail("unerwartetes Zeichen");
    ++m_pos;
}

// Judges by the first character alone and consumes nothing but white space. A word starting with
// t, f or n is therefore only presumed; the method that reads it checks the rest.
JsonReader::Kind JsonReader::peek()
{
    skipSpace();
    if (m_pos >= m_text.size())
        fail("unerwartetes Ende");
    switch (m_text[m_pos]) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
        return Kind::True;
    case 'f':
        return Kind::False;
    case 'n':
        return Kind::Null;
    default:
        if (m_text[m_pos] == '-' || dataset_json_detail::isDigit(m_text[m_pos]))
            return Kind::Number;
        fail("unerwartetes Zeichen");
    }
}

void JsonReader::beginObject()
{
    if (m_first.size() >= dataset_json_detail::kMaxDepth)
        fail("zu tief verschachtelt");
    expect('{');
    // One flag for each open block, true until its first element has been requested. The number of
    // flags is also the nesting depth.
    m_first.push_back(true);
}

void JsonReader::beginArray()
{
    if (m_first.size() >= dataset_json_detail::kMaxDepth)
        fail("zu tief verschachtelt");
    expect('[');
    m_first.push_back(true);
}

// Shared step of nextMember and nextElement. For [1,2] the first call finds the flag set and wants
// no comma, the second demands one, and the third meets the bracket, closes the block and returns
// false. After false the block is gone, so the caller must not ask again for it.
bool JsonReader::nextInContainer(char close)
{
    // Reading back() of an empty stack would be undefined behaviour.
    if (m_first.empty())
        fail("kein offener Block");
    skipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == close) {
        ++m_pos;
        m_first.pop_back();
        return false;
    }
    // A comma directly before the closing bracket passes this point; the following attempt to read
    // a value or name then fails on the bracket.
    if (!m_first.back())
        expect(',');
    m_first.back() = false;
    return true;
}

// Leaves the position behind the colon, ready for the value. When it returns false, name keeps its
// previous content.
bool JsonReader::nextMember(QString& name)
{
    if (!nextInContainer('}'))
        return false;
    if (peek() != Kind::String)
        fail("Name erwartet");
    name = readString();
    expect(':');
    return true;
}

bool JsonReader::nextElement()
{
    return nextInContainer(']');
}

// Returns a view into the source text without copying, so it is valid only as long as that text.
// Escapes are refused for this reason: decoding them would need a buffer. Bytes outside 0x20 to
// 0x7E are refused too.
QByteArrayView JsonReader::readPlainString()
{
    expect('"');
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != '"') {
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        if (c == '\\' || c < 0x20 || c > 0x7E)
            fail("Zeichen in einem einfachen Text");
        ++m_pos;
    }
    if (m_pos >= m_text.size())
        fail("Text ohne Ende");
    // The length is taken from the old position, which excludes the closing quote, and the
    // increment then steps over that quote.
    return m_text.sliced(start, m_pos++ - start);
}

// The counterpart of the Blob branch in appendValue: each character from U+0000 to U+00FF becomes
// one byte, whether it arrives plain, as a two-byte sequence or escaped.
QByteArray JsonReader::readByteString()
{
    expect('"');
    QByteArray out;
    // The text is never shorter than the bytes it holds.
    const qsizetype schluss = m_text.indexOf('"', m_pos);
    // Without a closing quote indexOf gives -1, hence the 0. An escaped quote makes the estimate
    // too small, which costs only a later enlargement.
    out.reserve(schluss > m_pos ? schluss - m_pos : 0);
    while (true) {
        const qsizetype lauf = m_pos;
        while (m_pos < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
                break;
            ++m_pos;
        }
        out.append(m_text.sliced(lauf, m_pos - lauf));
        if (m_pos >= m_text.size())
            fail("Text ohne Ende");
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        if (c == '"') {
            ++m_pos;
            return out;
        }
        if (c < 0x20)
            fail("Steuerzeichen in einem Text");
        // Rebuilds the byte from its two halves: for C3 BC, (0xC3 & 3) << 6 is 0xC0, and with 0x3C
        // this gives 0xFC. The following byte must exist and be a continuation byte.
        if (c == 0xC2 || c == 0xC3) {
            if (m_pos + 1 >= m_text.size() || (static_cast<unsigned char>(m_text[m_pos + 1]) & 0xC0) != 0x80)
                fail("kein gültiges UTF-8");
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(m_text[m_pos + 1]) & 0x3F));
            m_pos += 2;
            continue;
        }
        // Leads from 0xC4 up stand for characters that do not fit in a byte; stray continuation
        // bytes also end here.
        if (c >= 0x80)
            fail("ein Zeichen über U+00FF in Bytes");
        // A backslash.
        if (++m_pos >= m_text.size())
            fail("Text ohne Ende");
        const char e = m_text[m_pos++];
        switch (e) {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            if (m_pos + 4 > m_text.size() || m_text[m_pos] != '0' || m_text[m_pos + 1] != '0')
                fail("ein Zeichen über U+00FF in Bytes");
            const int h = dataset_json_detail::hexValue(m_text[m_pos + 2]);
            const int l = dataset_json_detail::hexValue(m_text[m_pos + 3]);
            if (h < 0 || l < 0)
                fail("\\u ohne vier Ziffern");
            out += static_cast<char>(h * 16 + l);
            m_pos += 4;
            break;
        }
        default:
            fail("unbekanntes Fluchtzeichen");
        }
    }
}

// Stretches without escapes are not copied one by one: runStart marks where the current stretch
// began, and it is appended only when an escape interrupts it.
QString JsonReader::readString()
{
    expect('"');
    QByteArray utf8;
    qsizetype runStart = m_pos;
    while (true) {
        if (m_pos >= m_text.size())
            fail("Text ohne Ende");
        const char c = m_text[m_pos];
        if (c == '"')
            break;
        if (static_cast<unsigned char>(c) < 0x20)
            fail("Steuerzeichen in einem Text");
        if (c != '\\') {
            ++m_pos;
            continue;
        }
        utf8.append(m_text.sliced(runStart, m_pos - runStart));
        if (++m_pos >= m_text.size())
            fail("Text ohne Ende");
        const char e = m_text[m_pos++];
        switch (e) {
        case '"':
        case '\\':
        case '/':
            utf8 += e;
            break;
        case 'b':
            utf8 += '\b';
            break;
        case 'f':
            utf8 += '\f';
            break;
        case 'n':
            utf8 += '\n';
            break;
        case 'r':
            utf8 += '\r';
            break;
        case 't':
            utf8 += '\t';
            break;
        case 'u': {
            // Consumes exactly four digits and leaves the position behind them, so it can be
            // called again for the second half of a pair.
            auto hex4 = [this]() {
                if (m_pos + 4 > m_text.size())
                    fail("\\u ohne vier Ziffern");
                char32_t v = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = dataset_json_detail::hexValue(m_text[m_pos++]);
                    if (h < 0)
                        fail("\\u ohne vier Ziffern");
                    v = v * 16 + static_cast<char32_t>(h);
                }
                return v;
            };
            char32_t cp = hex4();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (m_pos + 2 > m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u')
                    fail("halbes Ersatzzeichenpaar");
                m_pos += 2;
                const char32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    fail("halbes Ersatzzeichenpaar");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                // A second half without a first one has no meaning, and appendUtf8 would turn it
                // into invalid UTF-8.
                fail("halbes Ersatzzeichenpaar");
            }
            dataset_json_detail::appendUtf8(utf8, cp);
            break;
        }
        default:
            fail("unbekanntes Fluchtzeichen");
        }
        // The next stretch begins behind the escape; otherwise its raw characters would be copied
        // as well.
        runStart = m_pos;
    }
    const QByteArrayView rest = m_text.sliced(runStart, m_pos - runStart);
    ++m_pos;
    // Each escape adds at least one byte, so an empty buffer means there was none and the text can
    // be converted directly from the source. UTF-8 is validated only here, over the whole string.
    std::optional<QString> text = utf8.isEmpty() ? crypto::fromUtf8Strict(rest)
                                                 : crypto::fromUtf8Strict(utf8.append(rest));
    if (!text)
        fail("kein gültiges UTF-8");
    return *text;
}

// Checks the JSON number grammar and returns the matched part as a view; conversion is left to the
// caller. Whatever follows the number is not examined: in 12x the x makes the next call fail.
QByteArrayView JsonReader::numberText()
{
    skipSpace();
    const qsizetype start = m_pos;
    auto digits = [this]() {
        const qsizetype from = m_pos;
        while (m_pos < m_text.size() && dataset_json_detail::isDigit(m_text[m_pos]))
            ++m_pos;
        return m_pos - from;
    };
    if (m_pos < m_text.size() && m_text[m_pos] == '-')
        ++m_pos;
    const qsizetype intStart = m_pos;
    const qsizetype n = digits();
    // Counted from behind the minus sign, so both 012 and -012 are refused, while 0 and 0.5 pass
    // because their integer part has one digit.
    if (n == 0 || (n > 1 && m_text[intStart] == '0'))
        fail("keine Zahl");
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
        ++m_pos;
        if (digits() == 0)
            fail("keine Zahl");
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
        ++m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
            ++m_pos;
        if (digits() == 0)
            fail("keine Zahl");
    }
    return m_text.sliced(start, m_pos - start);
}

qint64 JsonReader::readInteger()
{
    const QByteArrayView t = numberText();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // 1.5 and 1e3 are valid JSON numbers but no integers in this sense; they fail here, as does
    // 9223372036854775808, which is one above the range.
    if (!ok)
        fail("keine ganze Zahl im 64-Bit-Bereich");
    return v;
}

double JsonReader::readNumber()
{
    const QByteArrayView t = numberText();
    bool ok = false;
    const double d = t.toDouble(&ok);
    // A number that is correctly written can still be too large for a double, such as 1e400.
    if (!ok || !std::isfinite(d))
        fail("keine Zahl");
    return d;
}

bool JsonReader::readBool()
{
    skipSpace();
    // At the end of the text the slice is empty and matches neither word, so no separate length
    // test is needed.
    if (m_text.sliced(m_pos).startsWith("true")) {
        m_pos += 4;
        return true;
    }
    if (m_text.sliced(m_pos).startsWith("false")) {
        m_pos += 5;
        return false;
    }
    fail("kein Wahrheitswert");
}

// False is an answer and not an error: the position then stands at the value, and the caller can
// read it with another method.
bool JsonReader::readNull()
{
    skipSpace();
    if (m_text.sliced(m_pos).startsWith("null")) {
        m_pos += 4;
        return true;
    }
    return false;
}

// Reads through the value with the ordinary methods and drops the results, so skipped content must
// be well formed too.
void JsonReader::skipValue()
{
    switch (peek()) {
    case Kind::Object: {
        QString name;
        beginObject();
        while (nextMember(name))
            skipValue();
        return;
    }
    case Kind::Array:
        beginArray();
        while (nextElement())
            skipValue();
        return;
    case Kind::String:
        readString();
        return;
    case Kind::Number:
        numberText();
        return;
    case Kind::True:
    case Kind::False:
        readBool();
        return;
    case Kind::Null:
        // peek has seen only the n, so a different word starting with it is caught here.
        if (!readNull())
            fail("unerwartetes Zeichen");
        return;
    }
}

// Call it once after the last block. The test for open blocks catches a text that was left or cut
// off in the middle, where the position alone could already be at the end.
void JsonReader::finish()
{
    skipSpace();
    if (m_pos != m_text.size() || !m_first.empty())
        fail("Zeichen nach dem Ende");
}

} // namespace dataset_json
