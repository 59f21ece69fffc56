#pragma once

// The rows and change logs of an in-memory table as plain values, apart from
// any form they travel in: the memory table holds them, the server
// transport writes and reads them as JSON. In memory a value is a null
// QVariant or, by its column's type, a qint64, double, QString or QByteArray.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace table_data {

enum class ColumnType { Integer, Float, Text, Blob };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

enum class ChangeState { Insert, Update, Delete };

// One changed row: inserts carry only values, deletes only the original
// values; updates the original row and the columns that changed. Blob
// columns are never part of an original row.
struct Change {
    ChangeState state = ChangeState::Insert;
    QVariantMap original;
    QVariantMap values;
};

struct ChangeLog {
    QString name;
    QList<Column> columns;
    QList<Change> changes;
};

// The value as the column's type holds it (a number text for an integer
// column, ...); a null QVariant stays null. AppError when it does not fit.
QVariant convertValue(const QVariant& value, ColumnType type, const QString& column);

} // namespace table_data
