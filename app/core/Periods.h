#pragma once

#include "Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Period texts: yyyymmdd-nnn. Short periods: yymmddnnn, as the draw list text writes them.
namespace Periods {

// The draws of a day: the game's schedule ([sys] DrawsPerDay), set once where the program reads
// its settings; every rule that knows a day's last draw asks for it.
constexpr int DefaultDrawsPerDay = 120;
constexpr int MaxDrawsPerDay = 999;
int drawsPerDay();
// n from 1 to MaxDrawsPerDay; anything else sets the default.
void setDrawsPerDay(int n);

// The short form keeps two digits of the year, so every period lies in these years: a period
// outside them could not be found again in the draw list.
constexpr int FirstYear = 2000;
constexpr int LastYear = 2099;

// The date part of the reference, a hyphen and its number plus 1 in three digits; the number
// never wraps to the next day. Empty when the reference has no number at its end.
QString nextExpectedPeriod(const QString &reference);

// Eight digits of a real date from FirstYear to LastYear, a hyphen and a draw number from 001 to
// the day's last.
bool isValidPeriod(const QString &period);

// The draw day of a valid period; an invalid date otherwise.
QDate drawDate(const QString &period);

// The number of the draw within its day; -1 when the text is not a valid period.
int drawNumber(const QString &period);

// A period dated after the day after `today`: no source may store it, since every real draw
// would then look older than it. A day ahead is allowed for a clock that lags behind the draws'.
bool isAfterTomorrow(const QString &period, const QDate &today);

// The draws from the first ever to a valid period, counting drawsPerDay() a day; -1 for any
// other text.
qint64 ordinal(const QString &period);
// The period of an ordinal.
QString fromOrdinal(qint64 ordinal);
// The periods strictly between two valid periods, oldest first, as --gaps writes them: a draw as
// yyyymmdd-nnn, a whole day without a draw as yyyymmdd.
QStringList missingBetween(const QString &after, const QString &before);

// yymmddnnn of a valid period; empty otherwise.
QString shortPeriod(const QString &period);

// "20" + yymmdd + "-" + nnn of a nine-digit short period; fails unless the result is a valid
// period.
Result<QString> periodFromShort(const QString &shortPeriod);

} // namespace Periods
