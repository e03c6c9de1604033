/*
 * Chooses round tick spacing for a whole-number axis and lists the ticks. Both factories go
 * through intervalFor, and ticks relies on the interval being at least 1.
 */
#include "app/core/AxisScale.h"

#include <algorithm>

std::vector<qint64> AxisScale::ticks() const
{
    std::vector<qint64> ticks;
    // The first multiple of the interval at or after low, negative lows included.
    qint64 tick = low >= 0 ? (low + interval - 1) / interval * interval : low / interval * interval;
    for (; tick <= high; tick += interval)
        ticks.push_back(tick);
    return ticks;
}

qint64 AxisScale::intervalFor(qint64 span)
{
    qint64 interval = 1;
    for (qint64 power = 1; power <= Q_INT64_C(100000000000000000); power *= 10) {
        for (qint64 step : {1, 2, 5}) {
            interval = step * power;
            // A partial last step counts as one: a span of 101 at interval 10 makes 11 steps, so
            // 20 is taken.
            if (span / interval + (span % interval > 0 ? 1 : 0) <= MaxSteps)
                return interval;
        }
    }
    return interval;
}

AxisScale AxisScale::upTo(qint64 largest)
{
    const qint64 top = std::max<qint64>(largest, 0) + 1;
    const qint64 interval = intervalFor(top);
    // For a largest of 100, top is 101, the interval 20 and the axis ends at 120.
    return {0, (top + interval - 1) / interval * interval, interval};
}

AxisScale AxisScale::between(qint64 first, qint64 last)
{
    return {first, last, intervalFor(last - first)};
}
