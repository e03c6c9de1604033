#pragma once

#include "Result.h"

#include <QDate>
#include <QString>

// Period texts: yyyymmdd-nnn. Short periods: yymmddnnn, as the draw list text writes them.
namespace Periods {

constexpr int DrawsPerDay = 120;
// The short form keeps two digits of the year, so every period lies in these years: a period
// outside them could not be found again in the draw list.
constexpr int FirstYear = 2000;
constexpr int LastYear = 2099;

// The date part of the reference, a hyphen and its number plus 1 in three digits; the number
// never wraps to the next day. Empty when the reference has no number at its end.
QString nextExpectedPeriod(const QString &reference);

// Eight digits of a real date from FirstYear to LastYear, a hyphen and a draw number 001 to 120.
bool isValidPeriod(const QString &period);

// The draw day of a valid period; an invalid date otherwise.
QDate drawDate(const QString &period);

// The number of the draw within its day; -1 when the text is not a valid period.
int drawNumber(const QString &period);

// yymmddnnn of a valid period; empty otherwise.
QString shortPeriod(const QString &period);

// "20" + yymmdd + "-" + nnn of a nine-digit short period; fails unless the result is a valid
// period.
Result<QString> periodFromShort(const QString &shortPeriod);

} // namespace Periods
