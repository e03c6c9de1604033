#pragma once

#include "app/core/MissRuns.h"

#include <QString>
#include <vector>

// Following a number file once its omission reaches T: a round starts at a draw when no round is
// open and the misses directly before it number T; it bets that draw and the next ones and ends
// at the first hit (命中) or after K draws without one (失败). A round that the window's end cuts
// off is not counted, nor are its draws.
struct BacktestLine
{
    qint32 start = 0;         // 起始遗漏 T
    qint64 hits = 0;          // 命中
    qint64 failures = 0;      // 失败
    qint64 longestLosing = 0; // 最长连败: the most failed rounds in a row
    qint64 drawsBet = 0;
    qint64 spentCents = 0;    // 投入: draws bet × 注数 × stake
    qint64 returnedCents = 0; // 回报: hits × prize

    qint64 rounds() const { return hits + failures; }
    qint64 profitCents() const { return returnedCents - spentCents; }
    // 回报率 in hundredths of a percent, halves up; -1 when nothing was bet.
    qint64 rateHundredths() const;

    bool operator==(const BacktestLine &other) const = default;
};

class Backtest
{
public:
    // Starts and follow-ups a player may ask for; money up to a million yuan.
    static constexpr int MaxStart = 9999;
    static constexpr int MaxFollow = 9999;
    static constexpr qint64 MaxCents = 100'000'000;

    qint32 firstStart = 0;      // T1
    qint32 lastStart = 20;      // T2
    qint32 follow = 5;          // K
    qint64 stakeCents = 200;    // S, for one code and one draw
    qint64 prizeCents = 10'000; // P, for a hit: 二星直选 pays 100 yuan on a 2 yuan bet

    // One line per T from firstStart to lastStart, for a file of `codes` distinct codes. Every
    // T reads only the runs that reach it, so the whole history costs about one pass.
    std::vector<BacktestLine> run(const MissRuns &runs, qint64 codes) const;
    // The running 盈亏 after each draw of the window at start T, in cents: a round's stakes count
    // at each draw bet, its prize at its hit; a round the window's end cuts off adds nothing, so
    // the last value is the line's 盈亏.
    std::vector<qint64> runningProfit(const MissRuns &runs, qint64 codes, qint32 start) const;

    // Money with two decimals, "-12.50".
    static QString moneyText(qint64 cents);
    // 回报率 with two decimals and a percent sign, "-" when nothing was bet.
    static QString rateText(const BacktestLine &line);
    // The header line's cells.
    static QStringList header();
};
