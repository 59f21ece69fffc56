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

// ---- texts typed into fields

// The longest beginning of text of at most maxUnits UTF-16 units that ends
// between two characters: never inside a surrogate pair (an emoji) or
// between a letter and its combining marks. Every text cut to a length goes
// through it.
QString cutText(const QString& text, qsizetype maxUnits);

// A decimal number (amount, rate, share) as it reaches a number field,
// typed, pasted or set by the program, in the field's form "-1234,56".
// Thousands points that stand where German amounts have them are dropped
// ("1.234,56", "1.234.567"); a single point that can only be the decimal
// separator becomes the comma ("19.99", "12.5", "1234.567"); blanks, currency
// and percent signs around the number are dropped, and so is a leading "+"
// unless keepPlus (a "-" always stays). Everything else stays as it stands ("1.500",
// "1,234.56", "12a5"): the field's reader then refuses it with its message
// instead of reading another value.
QString numberFieldText(QStringView text, bool keepPlus);

// Whether the text is written as a number (sign, digits, decimal comma or
// point) beyond what an amount can keep (Money::MaxStorableUnits): more
// digits before its separator, or cents that round up past the limit.
bool beyondStorableAmount(QStringView text);
// A field's message for an amount text it refuses; when the text is beyond
// the stored limit, the limit follows, so that the user learns why.
QString amountRefusedMessage(const QString& message, QStringView text);
