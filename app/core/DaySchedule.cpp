/*
 * Reads the number of draws per day from the settings, falls back to the default with a problem
 * text, and sets the result for all period rules.
 */
#include "app/core/DaySchedule.h"

#include "storage/Period.h"
#include "storage/settings/Settings.h"

using namespace Qt::StringLiterals;

namespace DaySchedule {

Reading fromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const int n = t.toInt(&ok);
    // Text that is no number, or one too large for int, leaves ok false.
    if (ok && n >= 1 && n <= Period::MaxDrawsPerDay)
        return {n, {}};
    return {
        Period::DefaultDrawsPerDay,
        u"info.ini 中 DrawsPerDay 的值“%1”无效（应为 1 到 %2 的整数），按每天 %3 期处理。"_s.arg(t)
            .arg(Period::MaxDrawsPerDay)
            .arg(Period::DefaultDrawsPerDay)};
}

Reading apply(const Settings &settings)
{
    const Reading r = fromText(settings.value(u"DrawsPerDay"_s));
    Period::setDrawsPerDay(r.drawsPerDay);
    return r;
}

} // namespace DaySchedule
