#include "WindowGaps.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// The day and number of a period yyyymmdd-nnn with a real date.
bool parsePeriod(const QString &period, QDate *day, int *number)
{
    if (period.size() != 12 || period[8] != u'-')
        return false;
    for (qsizetype k = 0; k < 12; ++k) {
        if (k != 8 && (period[k] < u'0' || period[k] > u'9'))
            return false;
    }
    *day = QDate::fromString(period.first(8), u"yyyyMMdd"_s);
    *number = period.sliced(9).toInt();
    return day->isValid();
}

} // namespace

WindowGaps WindowGaps::of(const OmissionGrid &grid)
{
    WindowGaps gaps;
    QDate lastDay;
    int lastNumber = 0;
    const auto missingNumbers = [&](const QDate &day, int from, int to) {
        for (int n = from; n < to; ++n) {
            gaps.missing << day.toString(u"yyyyMMdd"_s) + u'-' +
                                QString::number(n).rightJustified(3, u'0');
            ++gaps.draws;
        }
    };
    for (int row = 1; grid.isDrawRow(row); ++row) {
        QDate day;
        int number = 0;
        if (!parsePeriod(grid.cellText(row, 0), &day, &number) ||
            (lastDay.isValid() && day < lastDay))
            continue;
        if (lastDay == day) {
            missingNumbers(day, lastNumber + 1, number);
        } else if (lastDay.isValid()) {
            for (QDate between = lastDay.addDays(1); between < day; between = between.addDays(1)) {
                gaps.missing << between.toString(u"yyyyMMdd"_s);
                ++gaps.days;
            }
            missingNumbers(day, 1, number);
        }
        lastDay = day;
        lastNumber = number;
    }
    return gaps;
}

QString WindowGaps::summary() const
{
    QStringList parts;
    if (draws > 0)
        parts << u"%1 期"_s.arg(draws);
    if (days > 0)
        parts << u"%1 天"_s.arg(days);
    return parts.isEmpty() ? QString() : u"缺 "_s + parts.join(u' ');
}
