#pragma once

// Datasets and change logs of the server transport as JSON, our own format
// (server/PROTOCOL.md), written and read alike by the program and the
// online-mode server:
//
//   dataset list  {"<name>": {"columns": [{"name": "id", "type": "integer"}, ...],
//                             "rows": [[1, "text", null, "<Base64>"], ...]}, ...}
//   change log    {"<name>": {"columns": [...],
//                             "rows": [{"state": "I", "original": null, "values": {...}},
//                                      {"state": "U", "original": {...}, "values": {...}},
//                                      {"state": "D", "original": {...}, "values": null}]}}
//
// Column types: "integer" (64-bit), "float", "text" (UTF-8) and "blob"
// (bytes, written as a string whose characters U+0000 to U+00FF are the
// bytes: a text blob travels almost unchanged in size). In memory a value is a null QVariant or, by
// its column's type, a qint64, double, QString or QByteArray. Texts that do
// not follow the format raise AppError; a reader never guesses.

#include "platform/sql/TableData.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace dataset_json {

// The in-memory shapes live with the memory table; this unit gives them
// their JSON form.
using table_data::Change;
using table_data::ChangeLog;
using table_data::ChangeState;
using table_data::Column;
using table_data::ColumnType;
using table_data::convertValue;
using table_data::Table;

QString typeName(ColumnType type);
std::optional<ColumnType> typeFromName(QStringView name);

QByteArray writeTables(const QList<Table>& tables);
QList<Table> readTables(QByteArrayView json);
QByteArray writeChangeLog(const ChangeLog& log);
ChangeLog readChangeLog(QByteArrayView json);

// JSON text pieces for writers of their own.
void appendString(QByteArray& out, QStringView text);
void appendValue(QByteArray& out, const QVariant& value, ColumnType type);

// A strict pull reader of JSON (RFC 8259) over bytes, with a nesting limit.
// Every fault raises AppError naming the position.
class JsonReader {
public:
    enum class Kind { Object, Array, String, Number, True, False, Null };

    explicit JsonReader(QByteArrayView text) : m_text(text) {}

    Kind peek();
    void beginObject();
    // The next member's name; false (and the object closed) at its end.
    bool nextMember(QString& name);
    void beginArray();
    // True while the array has a further element; false closes it.
    bool nextElement();
    QString readString();
    // A string without escapes, as its raw bytes (Base64 texts).
    QByteArrayView readPlainString();
    // A string of characters U+0000 to U+00FF, each as the byte of its code.
    QByteArray readByteString();
    qint64 readInteger();
    double readNumber();
    bool readBool();
    // True (and consumed) when the next value is null.
    bool readNull();
    void skipValue();
    // Only white space may follow.
    void finish();

    [[noreturn]] void fail(const char* what) const;

private:
    void skipSpace();
    void expect(char c);
    bool nextInContainer(char close);
    QByteArrayView numberText();

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    std::vector<bool> m_first;
};

} // namespace dataset_json
