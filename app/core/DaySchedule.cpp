#include "DaySchedule.h"

#include "Periods.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

namespace DaySchedule {

Reading fromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok && n >= 1 && n <= Periods::MaxDrawsPerDay)
        return {n, {}};
    return {
        Periods::DefaultDrawsPerDay,
        u"info.ini 中 DrawsPerDay 的值“%1”无效（应为 1 到 %2 的整数），按每天 %3 期处理。"_s.arg(t)
            .arg(Periods::MaxDrawsPerDay)
            .arg(Periods::DefaultDrawsPerDay)};
}

Reading apply(const Settings &settings)
{
    const Reading r = fromText(settings.value(u"DrawsPerDay"_s));
    Periods::setDrawsPerDay(r.drawsPerDay);
    return r;
}

} // namespace DaySchedule
