#pragma once

#include <QString>

// Period texts: yyyymmdd-nnn.
namespace Periods {
// The date part of the reference, a hyphen and its number plus 1 in three digits; the number
// never wraps to the next day. Empty when the reference has no number at its end.
QString nextExpectedPeriod(const QString &reference);
} // namespace Periods
