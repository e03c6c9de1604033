#pragma once

#include <QString>

// Period texts: yyyymmdd-nnn.
namespace Periods {

constexpr int DrawsPerDay = 120;

// The date part of the reference, a hyphen and its number plus 1 in three digits; the number
// never wraps to the next day. Empty when the reference has no number at its end.
QString nextExpectedPeriod(const QString &reference);

// Eight digits of a real date, a hyphen and a draw number 001 to 120.
bool isValidPeriod(const QString &period);

} // namespace Periods
