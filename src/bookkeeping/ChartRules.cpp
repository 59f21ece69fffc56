/*
 * Checks and rewrites the area shares proposed for an account and builds the display texts and
 * quoted SQL names used with them. No state is kept between calls. countedShares decides which of
 * the four positions count, and both the save check and the field exit loop over its pick. The
 * save check adds the values as read from the text, while the field exit adds them after rounding
 * to cents.
 */
#include "bookkeeping/ChartRules.h"

#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataVar.h"

namespace chartrules {

namespace {

const Money kChartHundred = Money::fromUnits(100);

// In the two-share layout the trailing zeros are filler and equal ShareI, so a loop must stop at
// count or it would add the first share again.
std::array<int, 4> countedShares(bool fourShares, int& count)
{
    count = fourShares ? 4 : 2;
    return fourShares ? std::array<int, 4>{ShareI, ShareV, ShareW, ShareZ} : std::array<int, 4>{ShareI, ShareW, 0, 0};
}

// Rounded to cents from every digit typed, halves to even.
std::optional<Money> centsHalfEven(const QString& text)
{
    if (!entrymath::readDecimal(text))
        return std::nullopt;
    return Money::tryParseRounded(text, u',', QChar(), 2, Rounding::HalfToEven);
}

} // namespace

std::optional<QString> sharesMessage(bool fourShares, const Shares& shares)
{
    int count = 0;
    const auto counted = countedShares(fourShares, count);
    Money sum;
    for (int k = 0; k < count; ++k) {
        const auto value = entrymath::readDecimal(shares[counted[k]]);
        if (!value)
            return QStringLiteral("Ein oder mehrere Einträge in den Feldern \"Vorschlagswerte für die "
                                  "Vereinsbereichsaufteilung\" sind leer, bitte korrigieren Sie Ihre Eingabe.");
        sum += *value;
    }
    // There is no tolerance: 33,33 three times and 0 make 99,99 and fail, while 33,33 twice, 33,34
    // and 0 pass.
    if (sum.isZero() || sum == kChartHundred)
        return std::nullopt;
    return fourShares ? QStringLiteral("Die Summe aus den 4 Feldern \"Vorschlagswerte für die "
                                       "Vereinsbereichsaufteilung\" muss entweder 0 oder 100 ergeben. Bitte "
                                       "korrigieren Sie Ihre Eingabe.")
                      : QStringLiteral("Die Summe aus den 2 Feldern \"Vorschlagswerte für die "
                                       "Vereinsbereichsaufteilung\" muss entweder 0 oder 100 ergeben. Bitte "
                                       "korrigieren Sie Ihre Eingabe.");
}

ShareExit sharesOnExit(bool fourShares, const Shares& shares)
{
    ShareExit r;
    r.shares = shares;
    int count = 0;
    const auto counted = countedShares(fourShares, count);
    // All counted fields are parsed into this buffer first, so one unreadable field returns before
    // any share is rewritten.
    std::array<Money, 4> rounded;
    for (int k = 0; k < count; ++k) {
        const auto value = centsHalfEven(shares[counted[k]]);
        if (!value)
            return r;
        rounded[k] = *value;
    }
    Money sum;
    for (int k = 0; k < count; ++k) {
        r.shares[counted[k]] = entrymath::shortText(rounded[k]);
        sum += rounded[k];
    }
    // The remainder comes from the rounded values: 33,333 three times and 0 become 33,33 each, the
    // sum is 99,99 and 0,01 is left. A sum above 100 gives a negative remainder.
    if (sum == kChartHundred)
        return r;
    r.remainderVisible = true;
    r.remainder = QStringLiteral("noch zu verteilen: ")
        + entrymath::shortText(DezimalRunden(kChartHundred - sum, 2)) + (fourShares ? QStringLiteral("%") : QString());
    return r;
}

QString numberText(double value)
{
    return entrymath::shortText(Money::fromDouble(value, Rounding::HalfAwayFromZero));
}

double shareValue(const QString& text)
{
    const auto value = entrymath::readDecimal(text);
    return value ? value->toDouble() : 0.0;
}

QString areaStatusText(const QString& statusFinkto, const QString& classCaption1, const QString& classCaption2)
{
    if (!statusFinkto.isEmpty())
        return QStringLiteral("Finanzkonto - ") + statusFinkto;
    return classCaption1 + QStringLiteral("   ") + classCaption2;
}

// Compares text, so "01" or an empty code fails. The list includes 0, which BereichSphaerePruefen
// refuses for a booking.
bool areaCodeValid(const QString& code)
{
    static const QStringList codes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9")};
    return codes.contains(code);
}

// Inner quotes are doubled before wrapping, so a"b becomes "a""b". Names cannot be bound as
// statement parameters.
QString quotedIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace chartrules
