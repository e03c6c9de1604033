#pragma once

#include "OmissionColumn.h"

#include <QString>

// The figures of one file column over the draws of its grid, with the grid's hit test.
struct ColumnFigures
{
    qint32 draws = 0;   // D, the draws of the window
    qint32 hits = 0;    // 出现次数
    qint32 current = 0; // 当前遗漏: misses since the newest hit; 0 after a hit, D without any
    qint32 largest = 0; // 最大遗漏, as the grid's row
    qint32 streak = 0;  // 最大连出: the longest run of hits

    // 平均遗漏, (D − hits) / (hits + 1), in hundredths with halves rounded up.
    qint64 averageHundredths() const;
    // 平均遗漏 with two decimals, "12.35".
    QString averageText() const;

    static ColumnFigures of(const OmissionColumn &column);
};
