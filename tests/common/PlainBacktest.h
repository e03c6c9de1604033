#pragma once

#include "app/core/Backtest.h"

#include <algorithm>
#include <vector>

// The back-test's rules followed draw by draw for each T, as a player would with pen and paper:
// the reference the tests and the benchmark hold Backtest::run against. hitAt(i) tells whether
// draw i of the window (oldest first) hits.
template <typename HitAt>
std::vector<BacktestLine> plainBacktest(qsizetype draws, HitAt hitAt, const Backtest &b,
                                        qint64 codes)
{
    std::vector<BacktestLine> lines;
    for (qint32 t = b.firstStart; t <= b.lastStart; ++t) {
        BacktestLine line;
        line.start = t;
        qint64 omission = 0;
        qint64 bet = 0;
        qint64 losing = 0;
        bool open = false;
        for (qsizetype i = 0; i < draws; ++i) {
            const bool hit = hitAt(i);
            if (!open && omission == t) {
                open = true;
                bet = 0;
            }
            if (open) {
                ++bet;
                if (hit) {
                    ++line.hits;
                    line.drawsBet += bet;
                    losing = 0;
                    open = false;
                } else if (bet == b.follow) {
                    ++line.failures;
                    line.drawsBet += bet;
                    line.longestLosing = std::max(line.longestLosing, ++losing);
                    open = false;
                }
            }
            omission = hit ? 0 : omission + 1;
        }
        line.spentCents = line.drawsBet * codes * b.stakeCents;
        line.returnedCents = line.hits * b.prizeCents;
        lines.push_back(line);
    }
    return lines;
}
