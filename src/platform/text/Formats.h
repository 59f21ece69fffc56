#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// A format description for numbers, dates and times. Date and time formats
// use the tokens d, dd, m, mm, yy, yyyy (date) and h, hh, n, nn, s, ss, z,
// zzz (time); "/" stands for the date separator and ":" for the time
// separator. Unset separators are null characters.
struct FormatSettings {
    QChar decimalSeparator;
    QChar thousandSeparator;
    QChar dateSeparator;
    QChar timeSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString currencyString;
    int currencyFormat = 0;          // 3: amount, blank, symbol
    int negCurrFormat = 0;           // 8: minus, amount, blank, symbol
};

// The settings every conversion without an explicit description uses. They
// start from the German defaults of the locale and are overwritten at start.
FormatSettings& processFormat();
FormatSettings localeFormatDefaults();

QString formatDate(const QDate& date, const FormatSettings& fs = processFormat());
QString formatTime(const QTime& time, const FormatSettings& fs = processFormat());
// Short date, a blank and the long time.
QString formatDateTime(const QDateTime& dt, const FormatSettings& fs = processFormat());
// Formats with an explicit pattern in the tokens above.
QString formatDatePattern(const QDateTime& dt, const QString& pattern, const FormatSettings& fs);
QString formatDatePattern(const QDate& date, const QTime& time, const QString& pattern, const FormatSettings& fs);

// Reads a date typed in the order of fs.shortDateFormat with fs.dateSeparator:
// day and month of one or two digits and an optional year (missing: the
// current year; two digits: within fifty years of now). Blanks around it are
// ignored. Anything else gives no date.
std::optional<QDate> parseDate(QStringView text, const FormatSettings& fs = processFormat());
// Reads "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss" (the database forms).
std::optional<QDate> parseIsoDate(QStringView text);
std::optional<QDateTime> parseIsoDateTime(QStringView text);
// The same three forms ("yyyy-mm-dd", with " hh:nn:ss" or "Thh:nn:ss") split
// into date and time as written, without a time zone (a date alone has time
// 0:00); false for anything else. Cheap enough for every row of a list.
bool splitIsoDateTime(QStringView text, QDate& date, QTime& time);

// Formats an amount with a number mask of up to three sections
// "positive;negative;zero": "0" a digit, "#" a digit when needed, "." the
// decimal point, "," anywhere in the integer part: group thousands; any
// other character, or text in quotes, stands as it is. A value that rounds
// to zero takes the zero (else the positive) section without sign.
QString formatFloat(const QString& mask, Money value, const FormatSettings& fs = processFormat());
// The list format of amounts: "#,##0.00".
QString formatAmount(Money value, const FormatSettings& fs = processFormat());
