/*
 * Checks exact decimal arithmetic on a qint64 that counts ten-thousandths, so 12.5 is held as
 * 125000. The helper m() turns SQL text into the amounts used both as input and as expected
 * values, so a fault in reading text shows up in the other tests too. They cover text and double
 * conversion, typed input with grouping, the rounding modes, and the limits at which an AppError
 * is raised instead of a wrapped number. The tests share no state and can run in any order.
 */
#include "platform/AppError.h"
#include "platform/Money.h"

#include <gtest/gtest.h>

namespace {

// Rounds halves away from zero; a test that needs another mode for reading text calls fromSql
// itself.
Money m(const char* sql)
{
    return Money::fromSql(QString::fromLatin1(sql), Rounding::HalfAwayFromZero);
}

} // namespace

TEST(Money, ReadsAndWritesSqlDecimals)
{
    EXPECT_EQ(m("12.5").raw(), 125000);
    EXPECT_EQ(m("-0.0001").raw(), -1);
    EXPECT_EQ(m("1234.5678").toSql(), QStringLiteral("1234.5678"));
    EXPECT_EQ(m("-12.50").toSql(), QStringLiteral("-12.5"));
    EXPECT_EQ(Money().toSql(), QStringLiteral("0"));
    // A fifth decimal is rounded by the named mode.
    EXPECT_EQ(m("0.00005").raw(), 1);
    // Counted in raw units, 0.00005 is 0.5 and goes to the even 0, while 0.00015 is 1.5 and goes
    // to 2. The value 0.000051 is 0.51 units, just above the half, so digits after the fifth
    // decimal must count as well.
    EXPECT_EQ(Money::fromSql(u"0.00005", Rounding::HalfToEven).raw(), 0);
    EXPECT_EQ(Money::fromSql(u"0.00015", Rounding::HalfToEven).raw(), 2);
    EXPECT_EQ(Money::fromSql(u"0.000051", Rounding::HalfToEven).raw(), 1);
}

TEST(Money, BadTextRaisesInsteadOfGivingZero)
{
    // A decimal comma is refused because SQL text uses the point. A lone sign or point holds no
    // digit and must not pass as zero.
    for (const char* bad : {"", "abc", "1,5", "--1", "1.2.3", "+", "."})
        EXPECT_THROW(m(bad), AppError) << bad;
}

TEST(Money, DoublesGoThroughTheShortestDecimal)
{
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2, Rounding::HalfAwayFromZero), m("0.3"));
    EXPECT_EQ(Money::fromDouble(2.675, Rounding::HalfAwayFromZero), m("2.675"));
    EXPECT_EQ(Money::fromDouble(-1e-9, Rounding::HalfAwayFromZero), Money());
    // 1e16 scaled by 10000 is 1e20, beyond the qint64 maximum of about 9.22e18.
    EXPECT_THROW(Money::fromDouble(1e16, Rounding::HalfAwayFromZero), AppError);
    EXPECT_DOUBLE_EQ(m("12.34").toDouble(), 12.34);
}

TEST(Money, UserInputWithGrouping)
{
    struct Case { const char* text; bool ok; qint64 raw; };
    const Case cases[] = {
        {"1.234,56", true, 12345600}, {"1234,56", true, 12345600}, {" -0,5 ", true, -5000},
        {"1.234.567,8", true, 12345678000}, {"12.34,5", false, 0}, {"1.2345,6", false, 0},
        {"1,", true, 10000}, {",5", true, 5000}, {"1,2,3", false, 0}, {".123", false, 0},
    };
    for (const Case& c : cases) {
        // The comma is the decimal sign and the point groups digits by three, so 12.34,5 and
        // 1.2345,6 fail. One side of the comma may be empty: ",5" gives 5000 raw.
        const auto r = Money::tryParse(QString::fromUtf8(c.text), u',', u'.', Rounding::HalfAwayFromZero);
        EXPECT_EQ(r.has_value(), c.ok) << c.text;
        if (r && c.ok) {
            EXPECT_EQ(r->raw(), c.raw) << c.text;
        }
    }
}

TEST(Money, RoundingNamesItsMode)
{
    struct Case { const char* v; int places; Rounding mode; const char* expected; };
    // Asking for 8 places, more than the four that are stored, leaves the value unchanged.
    const Case cases[] = {
        {"2.345", 2, Rounding::HalfAwayFromZero, "2.35"},
        {"-2.345", 2, Rounding::HalfAwayFromZero, "-2.35"},
        {"2.345", 2, Rounding::HalfToEven, "2.34"},
        {"2.355", 2, Rounding::HalfToEven, "2.36"},
        {"2.3449", 2, Rounding::HalfAwayFromZero, "2.34"},
        {"-0.5", 0, Rounding::HalfAwayFromZero, "-1"},
        {"2.999", 2, Rounding::TowardZero, "2.99"},
        {"2.3449", 8, Rounding::HalfAwayFromZero, "2.3449"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m(c.v).rounded(c.places, c.mode), m(c.expected)) << c.v << " " << c.places;
}

TEST(Money, ArithmeticRaisesOnOverflow)
{
    const Money big = Money::fromRaw(std::numeric_limits<qint64>::max() - 5);
    EXPECT_THROW(big + m("1"), AppError);
    // The smallest qint64 has no positive counterpart, so negating it cannot be represented.
    EXPECT_THROW(-Money::fromRaw(std::numeric_limits<qint64>::min()), AppError);
    EXPECT_THROW(big.times(2), AppError);
    // Units are scaled by 10000, which takes a thousandth of the maximum to about ten times the
    // maximum.
    EXPECT_THROW(Money::fromUnits(std::numeric_limits<qint64>::max() / 1000), AppError);
    EXPECT_THROW(m("1").dividedBy(0, Rounding::HalfAwayFromZero), AppError);
}

TEST(Money, SharesRoundOnce)
{
    // 100 / 3 at 4 decimals, and a percentage share of an amount.
    EXPECT_EQ(m("100").dividedBy(3, Rounding::HalfAwayFromZero), m("33.3333"));
    EXPECT_EQ(m("-100").dividedBy(3, Rounding::HalfAwayFromZero), m("-33.3333"));
    // 19.99 * 33.3333 is 666.332667, and a hundredth of it, 6.66332667, is rounded once to 6.6633.
    EXPECT_EQ(Money::mulDiv(m("19.99"), m("33.3333"), m("100"), Rounding::HalfAwayFromZero), m("6.6633"));
    EXPECT_EQ(m("10.01").times(m("0.5"), Rounding::HalfToEven), m("5.005"));
    EXPECT_EQ(m("0.0001").times(m("0.5"), Rounding::HalfToEven), Money());
    EXPECT_EQ(m("0.0003").times(m("0.5"), Rounding::HalfToEven), m("0.0002"));
}

TEST(Money, AQuotientInCentsIsRoundedOnceFromItsExactValue)
{
    // The expected value is a * b / c, rounded directly to the given number of places.
    struct Case {
        const char *a, *b, *c;
        int places;
        Rounding mode;
        const char* expected;
    };
    const Case cases[] = {
        // VAT of gross amounts: -7.86504.. and 0.194953.. would become halves
        // at four decimals (-7.8650, 0.1950) and then go to the even cent.
        {"-49.26", "19", "119", 2, Rounding::HalfToEven, "-7.87"},
        {"49.26", "19", "119", 2, Rounding::HalfToEven, "7.87"},
        {"1.66", "19", "119", 2, Rounding::HalfToEven, "0.27"},
        {"10.24", "19", "119", 2, Rounding::HalfToEven, "1.63"},
        {"-10.24", "19", "119", 2, Rounding::HalfToEven, "-1.63"},
        {"2.98", "7", "107", 2, Rounding::HalfToEven, "0.19"},
        // Exact halves go by the mode named.
        {"1.50", "19", "100", 2, Rounding::HalfToEven, "0.28"},
        {"1.50", "19", "100", 2, Rounding::HalfAwayFromZero, "0.29"},
        {"-1.50", "19", "100", 2, Rounding::HalfToEven, "-0.28"},
        {"-1.50", "19", "100", 2, Rounding::HalfAwayFromZero, "-0.29"},
        {"1.50", "19", "100", 2, Rounding::TowardZero, "0.28"},
        {"38.01", "100", "200", 2, Rounding::HalfToEven, "19"},
        {"38.03", "100", "200", 2, Rounding::HalfToEven, "19.02"},
        {"0.01", "49.5", "100", 2, Rounding::HalfAwayFromZero, "0"},
        {"55", "1", "11", 0, Rounding::HalfAwayFromZero, "5"},
        {"-5.5", "1", "1", 0, Rounding::HalfAwayFromZero, "-6"},
        {"-5.5", "1", "1", 0, Rounding::HalfToEven, "-6"},
        {"4.5", "1", "1", 0, Rounding::HalfToEven, "4"},
        {"100", "1", "3", 4, Rounding::HalfAwayFromZero, "33.3333"},
        {"-2", "1", "3", 4, Rounding::HalfAwayFromZero, "-0.6667"},
        {"-2", "1", "3", 1, Rounding::TowardZero, "-0.6"},
        // A negative divisor turns the sign.
        {"10.24", "19", "-119", 2, Rounding::HalfToEven, "-1.63"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::mulDiv(m(c.a), m(c.b), m(c.c), c.places, c.mode), m(c.expected))
            << c.a << " * " << c.b << " / " << c.c << " at " << c.places;
    EXPECT_THROW(Money::mulDiv(m("1"), m("1"), Money(), 2, Rounding::HalfToEven), AppError);
    // Half the maximum times 100 is about fifty times the maximum, so the result itself does not
    // fit.
    const Money gross = Money::fromRaw(std::numeric_limits<qint64>::max() / 2);
    EXPECT_THROW(Money::mulDiv(gross, m("100"), m("1"), 2, Rounding::HalfToEven), AppError);
}

TEST(Money, StorableAmountsReadBackExactlyThroughADouble)
{
    struct Case {
        const char* v;
        bool storable;
    };
    // The bound is exclusive: 10000000000000 is refused while one cent less is accepted. The last
    // value still fits a Money, so reading it succeeds and only isStorable() turns it down.
    const Case cases[] = {
        {"9999999999999.99", true},
        {"-9999999999999.99", true},
        {"1234567890123.45", true},
        {"10000000000000", false},
        {"-10000000000000", false},
        {"922337203685477.58", false},
    };
    for (const Case& c : cases) {
        const Money v = m(c.v);
        EXPECT_EQ(v.isStorable(), c.storable) << c.v;
        if (c.storable) {
            EXPECT_EQ(Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero), v) << c.v;
        }
    }
}
