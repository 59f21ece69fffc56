#pragma once

// The rules behind the chart-of-accounts panel, without widgets: the
// proposed area shares of an account as the panel checks and rewrites them,
// the list texts of an account, and SQL identifiers taken from the schema.

#include "platform/Money.h"

#include <QString>
#include <array>
#include <optional>

namespace chartrules {

// The proposed shares in the order I, V, W, Z. The two-share layout of
// chart mode 2 reads only I and W.
using Shares = std::array<QString, 4>;
enum ShareIndex { ShareI = 0, ShareV = 1, ShareW = 2, ShareZ = 3 };

// The message of the save check for the shares; none when they pass. A
// field that is empty or holds no number fails with the empty-field
// message; the sum must then be exactly 0 or 100.
std::optional<QString> sharesMessage(bool fourShares, const Shares& shares);

// What leaving a share field does: with every counted field a number,
// each is rewritten rounded to cents (halves to even) and the remainder to
// 100 is shown unless it is zero. Otherwise nothing is rewritten and the
// remainder is hidden.
struct ShareExit {
    Shares shares;
    bool remainderVisible = false;
    QString remainder;
};
ShareExit sharesOnExit(bool fourShares, const Shares& shares);

// A stored number as the panel shows it: decimal comma, as many decimals as
// needed ("100", "33,33", "0").
QString numberText(double value);
// A share field's value for storing; 0 for an empty field.
double shareValue(const QString& text);

// "Bereich / Status" of the account lists: the financial-account status,
// else the two class captions.
QString areaStatusText(const QString& statusFinkto, const QString& classCaption1, const QString& classCaption2);

// The area codes an account may propose in chart mode 5.
bool areaCodeValid(const QString& code);

// A table or column name from the schema as an SQL identifier.
QString quotedIdentifier(const QString& name);

} // namespace chartrules
