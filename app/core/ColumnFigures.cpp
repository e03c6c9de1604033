/*
 * Summarises one omission column: a single pass counts hits and the longest streak, and the
 * average is derived from those counts in integers.
 */
#include "ColumnFigures.h"

#include <algorithm>

qint64 ColumnFigures::averageHundredths() const
{
    const qint64 misses = qint64(draws) - hits;
    const qint64 runs = qint64(hits) + 1;
    // Rounds halves up: 10 draws with 2 hits give 8 misses over 3 runs, (1600 + 3) / 6 = 267,
    // shown as 2.67.
    return (200 * misses + runs) / (2 * runs);
}

QString ColumnFigures::averageText() const
{
    const qint64 h = averageHundredths();
    return QString::number(h / 100) + u'.' + QString::number(h % 100).rightJustified(2, u'0');
}

ColumnFigures ColumnFigures::of(const OmissionColumn &column)
{
    ColumnFigures f;
    f.draws = qint32(column.cells.size());
    f.largest = column.largest;
    f.current = column.cells.empty() ? 0 : column.cells.back();
    qint32 run = 0;
    for (qint32 cell : column.cells) {
        if (cell != 0) {
            run = 0;
            continue;
        }
        ++f.hits;
        f.streak = std::max(f.streak, ++run);
    }
    return f;
}
