/*
 * Table-driven tests that pin how numbers, money, dates and field texts turn into German text and
 * how such text is read back. Most tests run a list of cases through one function and print the
 * input when a case fails, so a new rule is usually one more row. Money values come from SQL
 * literals or from raw 64-bit counts of ten-thousandths. Only the date reading test sets up a
 * program environment, because a date without a year depends on today.
 */
#include "ProgramEnvironment.h"
#include "platform/report/ReportExpression.h"
#include "platform/text/Formats.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

Money m(const char* sql)
{
    // Money keeps four decimals, so the rounding mode matters only for longer literals: 0.00005 is
    // already 0.0001 here, before a mask is applied.
    return Money::fromSql(QString::fromLatin1(sql), Rounding::HalfAwayFromZero);
}

} // namespace

TEST(Formats, NumberMasksWithGermanSeparators)
{
    // Mask sections split by semicolons serve positive, negative and zero values in that order.
    // The sign follows the rounded value: -0.004 at two decimals is zero and shows as 0,00 without
    // a minus. With two sections zero takes the first, hence +0,00. Rounding can carry into a new
    // group, as 999.995 becomes 1.000,00.
    struct Case { const char* mask; const char* value; const char* expected; };
    const Case cases[] = {
        {"#,##0.00", "1234567.891", "1.234.567,89"},
        {"#,##0.00", "-1234.5", "-1.234,50"},
        {"#,##0.00", "0", "0,00"},
        {"#,##0.00", "-0.004", "0,00"},
        {"#,##0.00", "999.995", "1.000,00"},
        {"+####0.00;-####0.00", "1234.5", "+1234,50"},
        {"+####0.00;-####0.00", "-12.3", "-12,30"},
        {"+####0.00;-####0.00", "0", "+0,00"},
        {"0.##", "2.5", "2,5"},
        {"0", "2.5", "3"},
        {"#,##0.00 €", "12", "12,00 €"},
        {"#,##0.00;(#,##0.00);\"null\"", "-5", "(5,00)"},
        {"#,##0.00;(#,##0.00);\"null\"", "0", "null"},
    };
    const FormatSettings fs = localeFormatDefaults();
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), m(c.value), fs), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

// The ends of the money type format with every kind of mask: rounding the
// largest amounts up to whole units and taking the magnitude of the smallest
// one must not leave the 64-bit range.
TEST(Formats, EveryAmountOfTheMoneyTypeFormats)
{
    const Money smallest = Money::fromRaw(std::numeric_limits<qint64>::min()); // -922337203685477.5808
    const Money largest = Money::fromRaw(std::numeric_limits<qint64>::max());  //  922337203685477.5807
    // Rounds up to 922337203685478, which as Money would need the raw value 9223372036854780000,
    // above the maximum 9223372036854775807. The rounded whole amount therefore cannot be held in
    // another Money.
    const Money half = m("922337203685477.5");
    // In the last row -0.4 starts out negative but rounds to zero, so the third section is used.
    struct Case { Money value; const char* mask; const char* expected; };
    const Case cases[] = {
        {smallest, "#,##0.00", "-922.337.203.685.477,58"},
        {smallest, "0", "-922337203685478"},
        {smallest, "#,##0", "-922.337.203.685.478"},
        {smallest, "#", "-922337203685478"},
        {smallest, "0.####", "-922337203685477,5808"},
        {smallest, "0.000000", "-922337203685477,580800"},
        {smallest, "+####0.00;-####0.00", "-922337203685477,58"},
        {smallest, "#,##0;(#,##0);\"null\"", "(922.337.203.685.478)"},
        {smallest, "#,##0.00 €", "-922.337.203.685.477,58 €"},
        {largest, "#,##0.00", "922.337.203.685.477,58"},
        {largest, "0", "922337203685478"},
        {largest, "#,##0", "922.337.203.685.478"},
        {largest, "0.####", "922337203685477,5807"},
        {largest, "+####0;-####0", "+922337203685478"},
        {largest, "#,##0;(#,##0);\"null\"", "922.337.203.685.478"},
        {half, "0", "922337203685478"},
        {half, "#,##0", "922.337.203.685.478"},
        {-half, "#,##0", "-922.337.203.685.478"},
        {-half, "0;(0)", "(922337203685478)"},
        {m("0.00005"), "0.0000", "0,0001"},
        {m("-0.00005"), "0.0000", "-0,0001"},
        {m("-0.4"), "0;-0;\"null\"", "null"},
    };
    const FormatSettings fs = localeFormatDefaults();
    for (const Case& c : cases) {
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value, fs), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value.toSql().toStdString();
    }
    // Report sums take the same masks, and a date mask or none shows the plain number.
    EXPECT_EQ(formatReportMoney(smallest, QStringLiteral("#,##0")), QStringLiteral("-922.337.203.685.478"));
    EXPECT_EQ(formatReportMoney(largest, QStringLiteral("#,##0.00")), QStringLiteral("922.337.203.685.477,58"));
    // Without a number mask the sum is rounded to whole units and not grouped, so ,5808 lifts the
    // final 477 to 478.
    EXPECT_EQ(formatReportMoney(smallest, QString()), QStringLiteral("-922337203685478"));
    EXPECT_EQ(formatReportMoney(largest, QStringLiteral("dd.mm.yyyy")), QStringLiteral("922337203685478"));
}

TEST(Formats, DatesAndTimesByDescription)
{
    FormatSettings iso;
    iso.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    // Minutes are nn, since mm already means the month in these patterns.
    iso.longTimeFormat = QStringLiteral("hh:nn:ss");
    iso.dateSeparator = u'-';
    iso.timeSeparator = u':';
    const QDateTime t(QDate(2024, 4, 5), QTime(9, 5, 7));
    EXPECT_EQ(formatDate(t.date(), iso), QStringLiteral("2024-04-05"));
    EXPECT_EQ(formatDateTime(t, iso), QStringLiteral("2024-04-05 09:05:07"));
    const FormatSettings de = localeFormatDefaults();
    EXPECT_EQ(formatDate(t.date(), de), QStringLiteral("05.04.2024"));
    EXPECT_EQ(formatDatePattern(t, QStringLiteral("hh:nn"), de), QStringLiteral("09:05"));
}

TEST(Formats, ReadsGermanDates)
{
    ProgramEnvironment env; // fixes today at 15.06.2024
    // An invalid QDate marks text that must be refused, such as 31.02.2024, which has the right
    // shape but names no real day. Two-digit years can land in either century: 21 is 2021 and 80
    // is 1980.
    struct Case { const char* text; QDate expected; };
    const Case cases[] = {
        {"05.04.2024", QDate(2024, 4, 5)}, {"5.4.2024", QDate(2024, 4, 5)},
        {"05.04", QDate(2024, 4, 5)},      {"5.4.21", QDate(2021, 4, 5)},
        {"1.1.80", QDate(1980, 1, 1)},     {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"31.02.2024", QDate()},           {"0504", QDate()},
        {"", QDate()},                     {"05.04.2024.1", QDate()},
        {"a5.04.2024", QDate()},           {"05-04-2024", QDate()},
    };
    const FormatSettings de = localeFormatDefaults();
    for (const Case& c : cases) {
        const auto d = parseDate(QString::fromLatin1(c.text), de);
        EXPECT_EQ(d.value_or(QDate()), c.expected) << c.text;
    }
    // A time after the date is ignored, but a stray character inside the day, as in 2024-01-1x,
    // refuses the text.
    EXPECT_EQ(parseIsoDate(u"2024-12-31 10:00:00").value_or(QDate()), QDate(2024, 12, 31));
    EXPECT_FALSE(parseIsoDate(u"31.12.2024").has_value());
    // the stored form and its neighbours
    EXPECT_EQ(parseIsoDate(u" 2024-02-29 ").value_or(QDate()), QDate(2024, 2, 29));
    EXPECT_FALSE(parseIsoDate(u"2023-02-29").has_value());
    EXPECT_FALSE(parseIsoDate(u"2024-13-01").has_value());
    EXPECT_FALSE(parseIsoDate(u"2024-00-10").has_value());
    EXPECT_FALSE(parseIsoDate(u"2024-01-1x").has_value());
    EXPECT_FALSE(parseIsoDate(u"2024/01/10").has_value());
}

TEST(Formats, NumberFieldsKeepTheValueOfWhatReachesThem)
{
    // The plus flag says whether a leading plus sign stays; a minus stays either way. A single
    // point is decimal when it cannot be a thousands point: 1234.567 has four digits before it,
    // 12.5 only one after it. 1.500 could be 1500 or one and a half, so it comes back unchanged.
    struct Case { const char* text; bool plus; const char* expected; };
    const Case cases[] = {
        // a single point that can only be the decimal separator
        {"1234.56", true, "1234,56"},
        {"12.5", true, "12,5"},
        {"19.99", true, "19,99"},
        {"-3.5", true, "-3,5"},
        {"1234.567", true, "1234,567"},
        {"119.5-", true, "119,5-"},
        // thousands points where German amounts have them
        {"1.234,56", true, "1234,56"},
        {"+1.234.567,8", true, "+1234567,8"},
        {"1.234.567", true, "1234567"},
        // already the field's form
        {"19,99", true, "19,99"},
        {"-0,5", true, "-0,5"},
        // what could mean two values, or none, stays for the reader to refuse
        {"1.500", true, "1.500"},
        {"1,234.56", true, "1,234.56"},
        {"1.23,4", true, "1.23,4"},
        {"12a5", true, "12a5"},
        {"1.2.3", true, "1.2.3"},
        // signs, blanks and units around the number
        {"+19,00 %", true, "+19,00"},
        {"EUR -12,50", true, "-12,50"},
        {" 7 ", true, "7"},
        {"+50,00", false, "50,00"},
        {"-50,00", false, "-50,00"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberFieldText(QString::fromUtf8(c.text), c.plus), QString::fromUtf8(c.expected))
            << c.text << (c.plus ? " with plus" : " without plus");
}

TEST(Formats, AmountsBeyondTheStoredLimitAreNamed)
{
    // The limit applies after rounding to two decimals: 9999999999999,995 becomes
    // 10000000000000,00 and is beyond it, while ,994 stays at 9999999999999,99. Leading zeros do
    // not count, and a trailing minus is accepted.
    struct Case { const char* text; bool beyond; };
    const Case cases[] = {
        {"9999999999999,99", false}, {"-9999999999999", false}, {"0009999999999999,5", false},
        {"10000000000000", true},    {"-12345678901234,5", true}, {"99999999999999.9", true},
        {"12345678901234-", true},   {"1.234.567.890.123.456", false}, {"abc", false}, {"", false},
        {"9999999999999,995", true}, {"-9999999999999,994", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(beyondStorableAmount(QString::fromLatin1(c.text)), c.beyond) << c.text;
    // The limit is named only for an amount that is too large; 1,2,3 is no number, so it gets the
    // plain message.
    EXPECT_EQ(amountRefusedMessage(QStringLiteral("Ungültig."), u"100000000000000"),
              QStringLiteral("Ungültig.\r\r") + Money::storableLimitText());
    EXPECT_EQ(amountRefusedMessage(QStringLiteral("Ungültig."), u"1,2,3"), QStringLiteral("Ungültig."));
}

TEST(Formats, TextsAreCutBetweenCharacters)
{
    // One character on screen but two UTF-16 units, which is what the length counts. After 49
    // letters it fills units 50 and 51, so a limit of 50 drops it whole.
    const QString emoji = QStringLiteral("😀");
    const QString e49(49, u'e');
    // A letter and a combining accent, two units again. Cutting at 49 would leave a bare e, so the
    // expected text ends at 48.
    const QString akzent = QStringLiteral("e\u0301");
    struct Case { QString text; int laenge; QString expected; };
    const Case cases[] = {
        {e49 + emoji, 50, e49},                       // not half of the emoji
        {e49 + emoji, 51, e49 + emoji},
        {e49 + emoji + u'x', 51, e49 + emoji},
        {QString(48, u'e') + akzent + u'x', 49, QString(48, u'e')}, // the accent stays with its letter
        {QStringLiteral("kurz"), 45, QStringLiteral("kurz")},
        {emoji, 1, QString()},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutText(c.text, c.laenge), c.expected) << c.text.toStdString() << " " << c.laenge;
}
