#pragma once

// The document numbers the program makes on its own: the proposals of
// booking entry, the opening bookings of financial accounts. Each account
// has its own series (its number followed by four digits), but a series
// that runs out goes on into the next account's: a number made here is
// never one that a live booking of the period already carries, on any
// account. A number the user types is his and is not checked here.

#include <QtGlobal>
#include <limits>
#include <optional>

class Database;

// The longest number the document number field of booking entry takes.
constexpr qint64 kHoechsteBelegnummer = 999999999;

// The lowest number from `from` up to `upTo` that no live booking of the
// period carries; none when every one of them is taken.
std::optional<qint64> freieBelegnummer(Database& db, qint64 periode, qint64 from,
                                       qint64 upTo = std::numeric_limits<qint64>::max());

// The number of a financial account's opening booking: the account number
// followed by 0001 (account 100 gives 1000001), or the next free one.
qint64 eroeffnungsBelegnummer(Database& db, qint64 periode, qint64 kontonummer);
