/*
 * Answers small questions of the screens from the database or from fixed captions. The database
 * lookups share one pattern: fetch a single value with a bound id and throw AppError when it is
 * null, so callers never get an empty result for a missing record.
 */
#include "shell/ShellLookups.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"

#include <QTableWidget>

namespace shell_lookups {

QString vereinsName(qint64 vereinsstammId)
{
    const QVariant v = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select vereinsname from vereinsstamm where id = ?"), {vereinsstammId});
    if (v.isNull())
        throw AppError(QStringLiteral("Vereinsname nicht gefunden"));
    return v.toString();
}

qint64 vereinsNummer(qint64 vereinsstammId)
{
    const QVariant v = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select vereinsnummer from vereinsstamm where id = ?"), {vereinsstammId});
    if (v.isNull())
        throw AppError(QStringLiteral("Vereinsnummer nicht gefunden"));
    return v.toLongLong();
}

QString kontoBezeichnung(const QString& kontonummer)
{
    bool ok = false;
    const qint64 nummer = kontonummer.trimmed().toLongLong(&ok);
    // The account id is the digits of the period id followed by those of the account number:
    // period 12 and account 8400 give 128400. Going through a number first drops leading zeros.
    // Text that is no number, or an id too large for 64 bits, clears ok, skips the query and ends
    // in the error below.
    const qint64 id = ok ? (QString::number(AktVereinsstammID) + QString::number(nummer)).toLongLong(&ok) : 0;
    const QVariant v = ok ? Form_DataCon->FDConnection.scalar(
                                QStringLiteral("select ktobezeichnung from ktoplan where id = ?"), {id})
                          : QVariant();
    if (v.isNull())
        throw AppError(QStringLiteral("Konten ID nicht gültig"));
    return v.toString();
}

QString bereichsBezeichnung(const QString& code)
{
    // An unknown code gives an empty string, not an error.
    if (code == QLatin1String("1"))
        return QStringLiteral("ideeller Bereich");
    if (code == QLatin1String("2"))
        return QStringLiteral("Vermögens- verwaltung");
    if (code == QLatin1String("3"))
        return QStringLiteral("Zweck- betrieb");
    if (code == QLatin1String("4"))
        return QStringLiteral("wirtschaftl. Betrieb");
    if (code == QLatin1String("9"))
        return QStringLiteral("Sammel- posten");
    return QString();
}

void clearGrid(QTableWidget* grid)
{
    grid->setUpdatesEnabled(false);
    // Removes the cell items but keeps the headers; the row count is set separately.
    grid->clearContents();
    grid->setRowCount(2);
    grid->setUpdatesEnabled(true);
}

} // namespace shell_lookups
