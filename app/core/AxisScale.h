#pragma once

#include <QtGlobal>
#include <vector>

// A chart axis over whole numbers (draws, misses, counts) whose ticks fall on whole numbers: on
// the multiples of an interval of 1, 2 or 5 times a power of ten, chosen by the range so that it
// holds at most MaxSteps intervals.
struct AxisScale
{
    static constexpr qint64 MaxSteps = 10;

    qint64 low = 0;
    qint64 high = 1;
    qint64 interval = 1;

    // The ticks: the multiples of the interval from low to high.
    std::vector<qint64> ticks() const;
    bool operator==(const AxisScale &other) const = default;

    // The smallest interval of 1, 2, 5, 10, 20, 50, ... that cuts `span` into at most MaxSteps.
    static qint64 intervalFor(qint64 span);
    // From 0 to the first multiple of the interval above `largest`, so that the largest value
    // never touches the top.
    static AxisScale upTo(qint64 largest);
    // Exactly first to last (the draws of a window, the lengths of the bars).
    static AxisScale between(qint64 first, qint64 last);
};
