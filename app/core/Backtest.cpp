#include "app/core/Backtest.h"

#include <algorithm>

using namespace Qt::StringLiterals;

qint64 BacktestLine::rateHundredths() const
{
    if (spentCents <= 0)
        return -1;
    // floor(10000 × returned / spent + 1/2) in whole numbers; the money caps keep it in range.
    return (20'000 * returnedCents + spentCents) / (2 * spentCents);
}

std::vector<BacktestLine> Backtest::run(const MissRuns &runs, qint64 codes) const
{
    std::vector<BacktestLine> lines;
    // The runs long enough to start a round at the current T, in draw order; each T drops those
    // too short for the next one.
    std::vector<quint32> live;
    for (quint32 misses : runs.beforeHits) {
        if (misses >= quint32(firstStart))
            live.push_back(misses);
    }
    for (qint64 t = firstStart; t <= lastStart; ++t) {
        BacktestLine line;
        line.start = qint32(t);
        const qint64 failedFrom = t + follow; // runs this long miss all K draws
        qint64 losing = 0;
        size_t kept = 0;
        for (const quint32 misses : live) {
            if (misses >= failedFrom) {
                ++line.failures;
                line.longestLosing = std::max(line.longestLosing, ++losing);
            } else {
                ++line.hits;
                line.drawsBet += misses - t + 1;
                losing = 0;
            }
            if (misses > t)
                live[kept++] = misses;
        }
        live.resize(kept);
        // The run at the end counts only when it has missed all K draws of its round.
        if (runs.open >= failedFrom) {
            ++line.failures;
            line.longestLosing = std::max(line.longestLosing, ++losing);
        }
        line.drawsBet += line.failures * follow;
        line.spentCents = line.drawsBet * codes * stakeCents;
        line.returnedCents = line.hits * prizeCents;
        lines.push_back(line);
    }
    return lines;
}

std::vector<qint64> Backtest::runningProfit(const MissRuns &runs, qint64 codes, qint32 start) const
{
    std::vector<qint64> profit;
    qint64 total = 0;
    const qint64 stake = codes * stakeCents;
    // A run of `misses` draws and, unless it is the open one, the hit after it.
    const auto add = [&](qint64 misses, bool hit) {
        const qint64 draws = misses + (hit ? 1 : 0);
        const bool round = misses >= start && (hit || misses >= start + follow);
        for (qint64 i = 0; i < draws; ++i) {
            if (round && i >= start && i < start + follow) {
                total -= stake;
                if (hit && i == misses)
                    total += prizeCents;
            }
            profit.push_back(total);
        }
    };
    for (quint32 misses : runs.beforeHits)
        add(misses, true);
    add(runs.open, false);
    return profit;
}

QString Backtest::moneyText(qint64 cents)
{
    const qint64 whole = cents < 0 ? -cents : cents;
    return (cents < 0 ? u"-"_s : QString()) + QString::number(whole / 100) + u'.' +
           QString::number(whole % 100).rightJustified(2, u'0');
}

QString Backtest::rateText(const BacktestLine &line)
{
    const qint64 rate = line.rateHundredths();
    if (rate < 0)
        return u"-"_s;
    return QString::number(rate / 100) + u'.' +
           QString::number(rate % 100).rightJustified(2, u'0') + u'%';
}

QStringList Backtest::header()
{
    return {u"起始遗漏"_s, u"次数"_s, u"命中"_s, u"失败"_s,  u"最长连败"_s,
            u"投入"_s,     u"回报"_s, u"盈亏"_s, u"回报率"_s};
}
