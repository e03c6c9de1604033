#pragma once

#include "app/core/OmissionGrid.h"

#include <QStringList>

// The draws missing from the stored history of the grid's window: what --gaps finds, applied to
// the window's draws (from its first draw to its newest). Oldest first, yyyymmdd-nnn for a draw,
// yyyymmdd alone for a day without any stored draw.
struct WindowGaps
{
    QStringList missing;
    int draws = 0; // the yyyymmdd-nnn lines
    int days = 0;  // the yyyymmdd lines

    static WindowGaps of(const OmissionGrid &grid);
    // Adds periods known to be missing (yyyymmdd-nnn or yyyymmdd) that are not listed yet,
    // keeping the list oldest first.
    void add(const QStringList &periods);
    bool isEmpty() const { return missing.isEmpty(); }
    // "缺 3 期", "缺 1 天", "缺 3 期 1 天"; empty without gaps.
    QString summary() const;
};
