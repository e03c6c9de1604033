#pragma once

#include "OmissionGrid.h"

#include <QStringList>

// The draws missing from the stored history of the grid's window, by the rule of --gaps applied
// to the window's draws: inside a day with stored draws each number from 001 (on the window's
// first day, from its first draw) up to the day's highest stored number that is not stored, as
// yyyymmdd-nnn; a day without any stored draw as yyyymmdd alone. Oldest first.
struct WindowGaps
{
    QStringList missing;
    int draws = 0; // the yyyymmdd-nnn lines
    int days = 0;  // the yyyymmdd lines

    static WindowGaps of(const OmissionGrid &grid);
    bool isEmpty() const { return missing.isEmpty(); }
    // "缺 3 期", "缺 1 天", "缺 3 期 1 天"; empty without gaps.
    QString summary() const;
};
