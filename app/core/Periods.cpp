/*
 * Checks period texts and converts them to dates, ordinals and the short form. Validity is the
 * base: the conversions from a period test it first and give an empty, invalid or -1 result for
 * other text. Ordinals number the draws without a break across days, which makes finding gaps
 * plain counting. Validity and ordinals both depend on the draws per day, so an ordinal holds only
 * while that setting stays the same.
 */
#include "Periods.h"

#include <QDate>
#include <atomic>

using namespace Qt::StringLiterals;

namespace Periods {

// periodFromShort puts the century back from FirstYear alone, so both limits must share it.
static_assert(FirstYear / 100 == LastYear / 100, "the short form drops the century");

namespace {

// True for an empty text, so callers check the length themselves.
bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Atomic, so threads may read it while it is set; relaxed order is enough because no other data is
// published with it.
std::atomic<int> daySchedule{DefaultDrawsPerDay};

} // namespace

int drawsPerDay()
{
    return daySchedule.load(std::memory_order_relaxed);
}

void setDrawsPerDay(int n)
{
    daySchedule.store(n >= 1 && n <= MaxDrawsPerDay ? n : DefaultDrawsPerDay,
                      std::memory_order_relaxed);
}

QString nextExpectedPeriod(const QString &reference)
{
    if (reference.size() < 12)
        return {};
    bool ok = false;
    const int number = reference.right(3).toInt(&ok);
    if (!ok)
        return {};
    // "20240105-007" gives "20240105-008", and with 120 draws a day "-120" gives "-121", which
    // isValidPeriod refuses.
    return reference.left(9) + QString::number(number + 1).rightJustified(3, u'0');
}

bool isValidPeriod(const QString &period)
{
    // The length is tested first, so that index 8 exists.
    if (period.size() != 12 || period[8] != u'-')
        return false;
    const QStringView date = QStringView(period).left(8);
    const QStringView number = QStringView(period).right(3);
    if (!allDigits(date) || !allDigits(number))
        return false;
    const int n = number.toInt();
    const QDate day = QDate::fromString(date.toString(), u"yyyyMMdd"_s);
    // The date must exist in the calendar: 20240230 has eight digits but fails here.
    return n >= 1 && n <= drawsPerDay() && day.isValid() && day.year() >= FirstYear &&
           day.year() <= LastYear;
}

QDate drawDate(const QString &period)
{
    return isValidPeriod(period) ? QDate::fromString(period.left(8), u"yyyyMMdd"_s) : QDate();
}

int drawNumber(const QString &period)
{
    return isValidPeriod(period) ? period.right(3).toInt() : -1;
}

bool isAfterTomorrow(const QString &period, const QDate &today)
{
    const QDate day = drawDate(period);
    // Text that is no valid period gives false, so this test alone does not reject it.
    return day.isValid() && day > today.addDays(1);
}

qint64 ordinal(const QString &period)
{
    const QDate day = drawDate(period);
    // The number counts from 0 within its day, so a day's last draw and the next day's 001 are
    // neighbours.
    return day.isValid() ? day.toJulianDay() * drawsPerDay() + period.right(3).toInt() - 1 : -1;
}

QString fromOrdinal(qint64 ordinal)
{
    // Read once, so that day and number come from the same schedule. At 120 a day, ordinal 245 is
    // day 2, draw 006.
    const int perDay = drawsPerDay();
    return QDate::fromJulianDay(ordinal / perDay).toString(u"yyyyMMdd"_s) + u'-' +
           QString::number(ordinal % perDay + 1).rightJustified(3, u'0');
}

QStringList missingBetween(const QString &after, const QString &before)
{
    QStringList missing;
    const qint64 first = ordinal(after) + 1;
    const qint64 end = ordinal(before);
    // An invalid `after` has ordinal -1, which makes first 0.
    if (first <= 0 || end < 0)
        return missing;
    const int perDay = drawsPerDay();
    for (qint64 n = first; n < end;) {
        // A whole day between them is one line.
        if (n % perDay == 0 && n + perDay <= end) {
            missing << QDate::fromJulianDay(n / perDay).toString(u"yyyyMMdd"_s);
            n += perDay;
        } else {
            missing << fromOrdinal(n++);
        }
    }
    return missing;
}

QString shortPeriod(const QString &period)
{
    if (!isValidPeriod(period))
        return {};
    // "20240105-007" becomes "240105007".
    return period.mid(2, 6) + period.right(3);
}

Result<QString> periodFromShort(const QString &shortPeriod)
{
    if (shortPeriod.size() != 9 || !allDigits(shortPeriod))
        return Result<QString>::failure(u"期号“%1”不是九位数字"_s.arg(shortPeriod));
    const QString period =
        QString::number(FirstYear / 100) + shortPeriod.left(6) + u'-' + shortPeriod.right(3);
    // Nine digits can still name no real day or a number beyond the day's last draw.
    if (!isValidPeriod(period))
        return Result<QString>::failure(u"期号“%1”不是有效的期号"_s.arg(shortPeriod));
    return period;
}

} // namespace Periods
