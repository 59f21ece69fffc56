/*
 * Brings a single value into the in-memory form of its column and throws an AppError, naming value
 * and column, where that form cannot hold it.
 */
#include "platform/sql/TableData.h"

#include "platform/AppError.h"

#include <cmath>
#include <limits>

namespace table_data {

QVariant convertValue(const QVariant& value, ColumnType type, const QString& column)
{
    if (value.isNull())
        return QVariant();
    // Declared to return a QVariant although it throws, so that it fits the return statements and
    // conditional expressions below.
    auto refuse = [&]() -> QVariant {
        throw AppError(QStringLiteral("Der Wert „%1“ passt nicht zur Spalte „%2“.")
                           .arg(value.toString().left(40), column));
    };
    switch (type) {
    case ColumnType::Integer: {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Bool)
            return QVariant(value.toLongLong());
        if (value.typeId() == QMetaType::ULongLong) {
            if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
                return refuse();
            return QVariant(value.toLongLong());
        }
        // Other kinds go through their text, so nothing is rounded: " 42 " and 4.0 give 42 and 4,
        // while 4.5 and an empty text are refused.
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : refuse();
    }
    case ColumnType::Float: {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        // Texts for infinity and NaN parse successfully, hence the extra test for a finite number.
        return ok && std::isfinite(d) ? QVariant(d) : refuse();
    }
    case ColumnType::Text:
        // Tested first because toString() would turn the bytes into text without complaint.
        if (value.typeId() == QMetaType::QByteArray)
            return refuse();
        return QVariant(value.toString());
    case ColumnType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        if (value.typeId() == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return refuse();
    }
    Q_UNREACHABLE();
}

} // namespace table_data
