#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

// How a value that falls between two representable ones is settled. Every
// conversion and rounding names its mode at the call; there is no default.
enum class Rounding {
    HalfAwayFromZero, // stored amounts (the shared rounding routine)
    HalfToEven,       // where a computation asks for banker's rounding
    TowardZero,       // cutting off digits
};

// Amount of money: a fixed-point number with four decimals on a 64-bit
// integer. Arithmetic that leaves the 64-bit range raises an AppError, and
// so does parsing text that is not an amount.
class Money {
public:
    static constexpr int Decimals = 4;
    static constexpr qint64 Scale = 10000;

    constexpr Money() noexcept = default;
    static constexpr Money fromRaw(qint64 raw) noexcept { Money m; m.m_raw = raw; return m; }
    static Money fromUnits(qint64 units);
    // The shortest decimal of at most 15 significant digits that reads back
    // as the double, then rounded to four decimals.
    static Money fromDouble(double value, Rounding mode);
    // "-1234.5678": SQL and file form, "." as decimal separator, no grouping.
    static Money fromSql(QStringView text, Rounding mode);
    // An amount as a user types it; groupSep may be null (no grouping allowed).
    // Surrounding blanks are ignored; a leading "+" or "-" is allowed.
    static std::optional<Money> tryParse(QStringView text, QChar decimalSep, QChar groupSep,
                                         Rounding mode);
    static Money parse(QStringView text, QChar decimalSep, QChar groupSep, Rounding mode);
    // As tryParse, but rounded once at `places` decimals (0 to 4) from every
    // digit typed, so that no second rounding can shift a half.
    static std::optional<Money> tryParseRounded(QStringView text, QChar decimalSep, QChar groupSep,
                                                int places, Rounding mode);

    constexpr qint64 raw() const noexcept { return m_raw; }
    double toDouble() const noexcept;
    // Shortest "." decimal: "12.5", "-0.0001", "0".
    QString toSql() const;
    qint64 wholeUnits() const noexcept { return m_raw / Scale; } // cut toward zero

    // Amounts travel through SQLite as doubles, which keep 15 significant
    // digits exactly: with two decimals that leaves 13 digits before the
    // comma. Every field, file and reader refuses an amount beyond it.
    static constexpr qint64 MaxStorableUnits = 9'999'999'999'999;
    constexpr bool isStorable() const noexcept
    {
        return m_raw <= (MaxStorableUnits + 1) * Scale - 1 && m_raw >= -((MaxStorableUnits + 1) * Scale - 1);
    }
    // The limit as the messages state it.
    static QString storableLimitText();

    constexpr bool isZero() const noexcept { return m_raw == 0; }
    constexpr bool isNegative() const noexcept { return m_raw < 0; }

    Money rounded(int places, Rounding mode) const;

    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }
    Money times(qint64 factor) const;
    Money times(Money factor, Rounding mode) const;
    Money dividedBy(qint64 divisor, Rounding mode) const;
    Money dividedBy(Money divisor, Rounding mode) const;
    // a * b / c in one step, rounded once (shares and percentages).
    static Money mulDiv(Money a, Money b, Money c, Rounding mode);
    // The same, rounded once at `places` decimals (0 to 4) from the exact
    // quotient: a result in cents that passed through four decimals first
    // could turn into a half there (0.00496 -> 0.0050 -> 0.01).
    static Money mulDiv(Money a, Money b, Money c, int places, Rounding mode);

    friend constexpr bool operator==(Money a, Money b) noexcept { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Money a, Money b) noexcept { return a.m_raw <=> b.m_raw; }

private:
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Money)

// Divides num by den (den != 0) with the given rounding; shared by the
// money type and by code that scales integer counts.
__int128 divideRounded(__int128 num, __int128 den, Rounding mode);
