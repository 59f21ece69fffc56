/*
 * Does exact arithmetic on amounts held as a 64-bit count of ten-thousandths. Products and
 * quotients are formed in 128 bits, rounded at most once by divideRounded and brought back to 64
 * bits by checked, which raises an AppError when the result does not fit. Text goes through
 * parseDecimal, which reports a failure as an empty optional; fromSql and parse turn that into an
 * error. Doubles are converted directly when they match a four-decimal amount, otherwise through
 * their 15-digit text.
 */
#include "platform/Money.h"

#include "platform/AppError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace money_detail {

// Held in 128 bits so that comparisons with wide intermediate results happen before anything is
// narrowed.
constexpr __int128 kMax = std::numeric_limits<qint64>::max();
constexpr __int128 kMin = std::numeric_limits<qint64>::min();

[[noreturn]] void overflow()
{
    throw AppError(QStringLiteral(
        "Der Betrag ist zu groß und kann nicht verarbeitet werden."));
}

qint64 checked(__int128 v)
{
    if (v > kMax || v < kMin)
        overflow();
    return static_cast<qint64>(v);
}

// Exact integer power; callers pass 0 to 4, and 0 gives 1.
__int128 pow10(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Reads sign, digits and an optional fraction. Grouping characters are
// accepted only between digits of the integer part, in groups of three.
std::optional<Money> parseDecimal(QStringView text, QChar decimalSep, QChar groupSep, int places,
                                  Rounding mode)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    // One sign at most: a second one is no digit and ends the integer part at once.
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;

    __int128 intPart = 0;
    int intDigits = 0;
    int digitsSinceGroup = 0;
    bool sawGroup = false;
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts digits of other scripts; the ASCII limit keeps the subtraction of
        // '0' valid.
        if (c.isDigit() && c.unicode() < 128) {
            intPart = intPart * 10 + (c.unicode() - '0');
            // Checked after each digit, so that however long the text is, neither the next step by
            // ten nor the later scaling can overflow 128 bits.
            if (intPart > kMax)
                return std::nullopt;
            ++intDigits;
            ++digitsSinceGroup;
        } else if (!groupSep.isNull() && c == groupSep) {
            // The first group has one to three digits, each later one exactly three. With "." as
            // separator "1.234.567" passes, while "1234.567" is refused at its first separator.
            if (intDigits == 0 || (sawGroup && digitsSinceGroup != 3))
                return std::nullopt;
            if (!sawGroup && digitsSinceGroup > 3)
                return std::nullopt;
            sawGroup = true;
            digitsSinceGroup = 0;
        } else {
            break;
        }
    }
    // No separator follows the last group, so its length is checked here: "1.23" and "1." fail
    // when "." groups.
    if (sawGroup && digitsSinceGroup != 3)
        return std::nullopt;

    __int128 fracPart = 0;
    int fracDigits = 0;
    int firstCut = -1;          // the digit right after the fourth decimal
    bool restNonZero = false;
    if (i < t.size()) {
        if (t[i] != decimalSep)
            return std::nullopt;
        ++i;
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (!(c.isDigit() && c.unicode() < 128))
                return std::nullopt;
            const int d = c.unicode() - '0';
            // Digits up to `places` are kept, the next one goes to firstCut, and of the rest only
            // matters whether one is not zero. That is enough to tell a true half from more than a
            // half.
            if (fracDigits < places) {
                fracPart = fracPart * 10 + d;
                ++fracDigits;
            } else if (firstCut < 0) {
                firstCut = d;
            } else if (d != 0) {
                restNonZero = true;
            }
        }
        // "5," reads as 5, but a separator without any digit is no amount.
        if (fracDigits == 0 && firstCut < 0 && intDigits == 0)
            return std::nullopt;
    }
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    // Kept digits at the scale of `places`; rounded there, then widened.
    __int128 raw = intPart * pow10(places) + fracPart * pow10(places - fracDigits);
    // "2,345" at two places gives raw 234 and firstCut 5: HalfAwayFromZero makes it 235,
    // HalfToEven keeps the even 234. Widened to four decimals these are 23500 and 23400.
    if (firstCut >= 0) {
        bool up = false;
        switch (mode) {
        case Rounding::HalfAwayFromZero:
            up = firstCut >= 5;
            break;
        case Rounding::HalfToEven:
            up = firstCut > 5 || (firstCut == 5 && (restNonZero || (raw % 2) != 0));
            break;
        case Rounding::TowardZero:
            up = false;
            break;
        }
        // raw is still without its sign, so adding one moves negative amounts away from zero too.
        if (up)
            raw += 1;
    }
    raw *= pow10(Money::Decimals - places);
    if (negative)
        raw = -raw;
    // Tested after the sign is applied, because the negative range reaches one step further than
    // the positive.
    if (raw > kMax || raw < kMin)
        return std::nullopt;
    return Money::fromRaw(static_cast<qint64>(raw));
}

} // namespace money_detail

__int128 divideRounded(__int128 num, __int128 den, Rounding mode)
{
    if (den == 0)
        throw AppError(QStringLiteral("Division durch null bei einer Betragsberechnung."));
    // With den positive, the sign of num is the sign of the quotient.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den; // truncates toward zero
    __int128 r = num % den; // sign of num
    if (r == 0 || mode == Rounding::TowardZero)
        return q;
    // Comparing twice the remainder with den finds the half without fractions. For -5 / 2, q is -2
    // and twice equals den: HalfAwayFromZero gives -3, HalfToEven stays at -2. The sign comes from
    // num because q can be 0, as in -1 / 2.
    const __int128 twice = (r < 0 ? -r : r) * 2;
    const int sign = num < 0 ? -1 : 1;
    bool away = false;
    if (twice > den)
        away = true;
    else if (twice == den)
        away = mode == Rounding::HalfAwayFromZero || (q % 2) != 0;
    return away ? q + sign : q;
}

Money Money::fromUnits(qint64 units)
{
    return fromRaw(money_detail::checked(static_cast<__int128>(units) * Scale));
}

Money Money::fromDouble(double value, Rounding mode)
{
    // NaN and the infinities end in the same error as an amount that is too large.
    if (!std::isfinite(value))
        money_detail::overflow();
    // Fast path for the usual case, a stored amount of at most four
    // decimals: when the value is exactly the double nearest n / 10000, its
    // shortest 15-digit decimal is that of n / 10000 (below 1e11 half a unit
    // of the 15th digit exceeds the double's spacing), so n is the result.
    if (std::fabs(value) < 1e11) {
        const double scaled = value * static_cast<double>(Scale);
        const auto n = static_cast<qint64>(std::llround(scaled));
        // Only an exact match is taken, so nothing is cut and mode has no say; 0.1 gives n = 1000.
        // A value with more decimals fails the test and is rounded from its text.
        if (static_cast<double>(n) / static_cast<double>(Scale) == value)
            return fromRaw(n);
    }
    // Fifteen digits drop the binary noise, so 0.12345 is seen as a true half and mode decides
    // between 0.1235 and 0.1234.
    const QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) {
        // Exponent form: tiny values are written out; from 1e15 on the
        // amount is beyond the range of four decimals on 64 bits.
        if (std::fabs(value) < 1.0)
            return fromSql(QString::number(value, 'f', 15), mode);
        money_detail::overflow();
    }
    return fromSql(text, mode);
}

// The null group separator rules out grouping. Text beyond the 64-bit range raises the same error
// as text that is no number.
Money Money::fromSql(QStringView text, Rounding mode)
{
    auto m = money_detail::parseDecimal(text, u'.', QChar(), Money::Decimals, mode);
    if (!m)
        throw AppError(QStringLiteral("Der Wert \"%1\" ist kein gültiger Betrag.").arg(text.toString()));
    return *m;
}

std::optional<Money> Money::tryParse(QStringView text, QChar decimalSep, QChar groupSep, Rounding mode)
{
    return money_detail::parseDecimal(text, decimalSep, groupSep, Decimals, mode);
}

std::optional<Money> Money::tryParseRounded(QStringView text, QChar decimalSep, QChar groupSep, int places,
                                            Rounding mode)
{
    return money_detail::parseDecimal(text, decimalSep, groupSep, std::clamp(places, 0, int(Decimals)), mode);
}

Money Money::parse(QStringView text, QChar decimalSep, QChar groupSep, Rounding mode)
{
    auto m = tryParse(text, decimalSep, groupSep, mode);
    if (!m)
        throw AppError(QStringLiteral("Der Wert \"%1\" ist kein gültiger Betrag.").arg(text.toString()));
    return *m;
}

// The figures are fixed text and must be changed together with MaxStorableUnits.
QString Money::storableLimitText()
{
    return QStringLiteral("Beträge können höchstens 13 Stellen vor dem Komma haben "
                          "(bis 9.999.999.999.999,99).");
}

double Money::toDouble() const noexcept
{
    // The double nearest the decimal value, so that 0.1 becomes the double
    // nearest 0.1: below 2^53 the raw value and the scale are exact doubles
    // and one division is rounded correctly; beyond, through the text.
    constexpr qint64 exakt = qint64(1) << 53;
    if (m_raw > -exakt && m_raw < exakt)
        return static_cast<double>(m_raw) / static_cast<double>(Scale);
    return toSql().toDouble();
}

QString Money::toSql() const
{
    const bool negative = m_raw < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest qint64,
    // whose negation does not fit the signed type.
    const unsigned long long abs = negative ? 0ULL - static_cast<unsigned long long>(m_raw)
                                            : static_cast<unsigned long long>(m_raw);
    QString s = QString::number(abs / Scale);
    unsigned long long frac = abs % Scale;
    if (frac != 0) {
        // Padding restores leading zeros: raw 500 has the fraction 500, becomes "0500", then "05",
        // and the result is "0.05".
        QString f = QString::number(frac).rightJustified(Decimals, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

Money Money::rounded(int places, Rounding mode) const
{
    if (places >= Decimals)
        return *this;
    if (places < 0)
        places = 0;
    // For two places step is 100: raw 12450 is 124.5 steps, rounded to 125 or, with HalfToEven,
    // 124. Multiplying back can leave the range, hence checked.
    const __int128 step = money_detail::pow10(Decimals - places);
    const __int128 q = divideRounded(m_raw, step, mode);
    return fromRaw(money_detail::checked(q * step));
}

Money Money::operator-() const
{
    return fromRaw(money_detail::checked(-static_cast<__int128>(m_raw)));
}

Money Money::operator+(Money other) const
{
    return fromRaw(money_detail::checked(static_cast<__int128>(m_raw) + other.m_raw));
}

Money Money::operator-(Money other) const
{
    return fromRaw(money_detail::checked(static_cast<__int128>(m_raw) - other.m_raw));
}

Money Money::times(qint64 factor) const
{
    return fromRaw(money_detail::checked(static_cast<__int128>(m_raw) * factor));
}

Money Money::times(Money factor, Rounding mode) const
{
    // Both factors carry the scale, so one is divided out: 1.5 * 2.5 is 15000 * 25000 / 10000 =
    // 37500, that is 3.75.
    return fromRaw(money_detail::checked(
        divideRounded(static_cast<__int128>(m_raw) * factor.m_raw, Scale, mode)));
}

Money Money::dividedBy(qint64 divisor, Rounding mode) const
{
    return fromRaw(money_detail::checked(divideRounded(m_raw, divisor, mode)));
}

Money Money::dividedBy(Money divisor, Rounding mode) const
{
    // The two scales cancel in a quotient, so the numerator is scaled first: 10 / 4 is 100000 *
    // 10000 / 40000 = 25000, that is 2.5. A zero divisor raises the error of divideRounded.
    return fromRaw(money_detail::checked(
        divideRounded(static_cast<__int128>(m_raw) * Scale, divisor.m_raw, mode)));
}

Money Money::mulDiv(Money a, Money b, Money c, Rounding mode)
{
    // The scales of b and c cancel, and the full product stays in 128 bits until the single
    // division.
    return fromRaw(money_detail::checked(
        divideRounded(static_cast<__int128>(a.m_raw) * b.m_raw, c.m_raw, mode)));
}

Money Money::mulDiv(Money a, Money b, Money c, int places, Rounding mode)
{
    // Enlarging the divisor by step makes the quotient count whole units of the last wanted place.
    // 0.0124 * 0.4 / 1 at two places is 496000 / 1000000, less than half, so the result is 0.
    const __int128 step = money_detail::pow10(Decimals - std::clamp(places, 0, int(Decimals)));
    const __int128 q =
        divideRounded(static_cast<__int128>(a.m_raw) * b.m_raw, static_cast<__int128>(c.m_raw) * step, mode);
    return fromRaw(money_detail::checked(q * step));
}
