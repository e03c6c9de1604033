#include "Periods.h"

namespace Periods {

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

} // namespace Periods
