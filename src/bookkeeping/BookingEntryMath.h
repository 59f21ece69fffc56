#pragma once

// The computations behind the booking screen's fields, without widgets:
// numbers as the fields hold them, VAT amount and rate, the reduced rates of
// the second half of 2020, the per-area amounts and VAT with their rounding
// correction, and the area rules of the validation. The screen copies its
// field texts in and the results out.
//
// Amounts that the screen derives (VAT, per-area parts) are computed in
// extended precision, written with at most 15 significant digits and then
// rounded to cents with halves to the even cent; shares and their sums are
// exact decimals, so that 33,33 + 66,67 is 100.

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>

namespace entrymath {

// ---- numbers as the fields hold them

// Blanks around it, an optional sign, digits with an optional decimal
// comma; no grouping. No value for anything else ("1,2,3", "-", "") nor for
// more digits before the comma than an amount keeps (Money::isStorable).
std::optional<long double> readNumber(const QString& text);
// The same; a text that is no number raises an AppError with its German text.
long double number(const QString& text);
// The exact decimal value (four decimals, halves away from zero beyond).
std::optional<Money> readDecimal(const QString& text);
Money decimal(const QString& text);

// At most 15 significant digits, "." as decimal separator, no exponent.
QString decimal15(long double v);
// A derived amount as the amount fields show it: 15 significant digits,
// then cents with halves to the even cent, sign and decimal comma ("+19,00").
QString amountText(long double v);
QString amountText(Money v);
// The shortest decimal text with a decimal comma ("100", "33,33", "-10").
QString shortText(Money v);

// ---- VAT amount and rate

// VAT amount from amount and rate: the amount itself at rate 100; for a
// gross key (bruttoNetto 1) amount / (rate + 100) * rate, otherwise
// amount * rate / 100. No value when the divisor is 0.
std::optional<QString> vatAmountText(long double amount, long double rate, int bruttoNetto);
// Rate from amount and VAT amount: "100,00" when both texts are equal; for
// a gross key VAT / (amount - VAT) * 100, otherwise VAT / amount * 100. No
// value when the divisor is 0: the rate stays as it is.
std::optional<QString> vatRateText(const QString& amountText, const QString& vatText, int bruttoNetto);
// Whether rate and VAT amount fit the amount, in either direction (the
// validation's test). A zero divisor only fails its own direction.
bool vatFits(const QString& amountText, const QString& rateText, const QString& vatText, int bruttoNetto);

// ---- reduced rates of the second half of 2020

struct Vat2020Row {
    int key;
    int rateCondition; // 0: none, else the whole-number rate the row needs
    int newKey;
    int newRate;
};

enum class Vat2020Direction { Apply, Reset };

// The exchange table for a direction and chart mode (mode 0 has its own
// tables; 2, 4 and 5 share theirs).
std::span<const Vat2020Row> vat2020Table(Vat2020Direction direction, int chartMode);

// The whole number written before the first comma of a rate ("+19,00" 19,
// "16" 16); none for a text without one.
std::optional<int> wholeRate(const QString& rateText);

struct KeyAndRate {
    QString key;
    QString rate;
};

// Tests the rows one after the other against the key's current text; a row
// with a rate condition needs r. r is not read again between rows.
void vat2020Exchange(KeyAndRate& kr, std::span<const Vat2020Row> table, std::optional<int> r);

struct Vat2020Outcome {
    bool ran = false;       // false: the period begins 2024 or later
    bool highlight = false; // key or rate changed
};

// Mode 1 exchanges into the 2020 keys for dates from 01.07.2020 to
// 31.12.2020; mode 2 also turns them back for dates after 2020.
Vat2020Outcome vat2020Check(KeyAndRate& kr, const QDate& bookingDate, const QDate& periodBegin, int mode,
                            int chartMode);

// ---- area split

enum Area { AreaI = 0, AreaV = 1, AreaW = 2, AreaZ = 3 };

struct AreaTexts {
    std::array<QString, 4> share; // percentages, index by Area
    std::array<QString, 4> part;  // amount of each area
    std::array<QString, 4> vat;   // VAT of each area
    bool remainderVisible = false;
    QString remainder;
};

// Per-area amounts, the remainder text and (VAT on) the per-area VAT of
// chart modes 2 and 4. Nothing for an empty amount or other modes. A share
// field left empty leaves its amount text as it was.
void areaAmounts(AreaTexts& a, const QString& amount, const QString& vatAmount, const QString& key, int chartMode,
                 bool vatOn);
// Per-area VAT (nothing for key 880).
void areaVat(AreaTexts& a, const QString& vatAmount, const QString& key, int chartMode);

// ---- area rules of the validation

// Key 880 cannot be spread: in chart modes 2 and 4 every share must be
// filled and be 0 or 100. Other modes always suit.
bool sharesSuitKey880(int chartMode, const std::array<QString, 4>& shares);
// The messages of the W-range rule for the contra-account number (compared
// as text) and the W share; empty when the rule holds.
QStringList wRangeMessages(int chartMode, const QString& contraAccount, const QString& wShare);
// Whether the shares of the chart mode add up to 100 (mode 4 after
// rounding the sum times 100 to a whole number, halves to even).
bool sharesMakeHundred(int chartMode, const std::array<QString, 4>& shares);

} // namespace entrymath
