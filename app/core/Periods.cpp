#include "Periods.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace Periods {

namespace {

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString nextExpectedPeriod(const QString &reference)
{
    if (reference.size() < 12)
        return {};
    bool ok = false;
    const int number = reference.right(3).toInt(&ok);
    if (!ok)
        return {};
    return reference.left(9) + QString::number(number + 1).rightJustified(3, u'0');
}

bool isValidPeriod(const QString &period)
{
    if (period.size() != 12 || period[8] != u'-')
        return false;
    const QStringView date = QStringView(period).left(8);
    const QStringView number = QStringView(period).right(3);
    if (!allDigits(date) || !allDigits(number))
        return false;
    const int n = number.toInt();
    return n >= 1 && n <= DrawsPerDay &&
           QDate::fromString(date.toString(), u"yyyyMMdd"_s).isValid();
}

} // namespace Periods
