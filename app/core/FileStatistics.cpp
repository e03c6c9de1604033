#include "app/core/FileStatistics.h"

#include <algorithm>
#include <bit>

namespace {

// Whether x holds `length` (1 to 64) one bits in a row: each step halves the ones left.
bool hasRun(quint64 x, int length)
{
    int k = 1;
    while (k * 2 <= length) {
        x &= x >> k;
        k *= 2;
    }
    if (k < length)
        x &= x >> (length - k);
    return x != 0;
}

int longestRunInWord(quint64 x)
{
    int n = 0;
    for (; x; ++n)
        x &= x << 1;
    return n;
}

// Carries the run of one bits from word to word and keeps the longest.
inline void addRuns(qint64 &run, qint64 &best, quint64 x)
{
    if (x == ~quint64(0)) {
        run += 64;
        return;
    }
    run += std::countr_one(x);
    best = std::max(best, run);
    // Runs inside the word matter only when they could beat the best so far.
    if (best < 64 && hasRun(x, int(best) + 1))
        best = std::max<qint64>(best, longestRunInWord(x));
    run = std::countl_one(x);
}

} // namespace

qint64 FileStatistics::averageHundredths() const
{
    const qint64 misses = qint64(draws) - hits;
    const qint64 divisor = qint64(hits) + 1;
    // floor(100 * misses / divisor + 1/2), in whole numbers.
    return (200 * misses + divisor) / (2 * divisor);
}

QString FileStatistics::averageText() const
{
    const qint64 h = averageHundredths();
    return QString::number(h / 100) + u'.' + QString::number(h % 100).rightJustified(2, u'0');
}

qint32 StatisticsCounter::Runs::longest() const
{
    return qint32(std::max(best, run));
}

StatisticsCounter::StatisticsCounter(qint32 draws, qint32 codes, qint32 hits)
    : m_draws(draws), m_codes(codes), m_hits(hits)
{
}

void StatisticsCounter::add(const quint64 *words, qsizetype count)
{
    const qsizetype last = (qsizetype(m_draws) + 63) / 64 - 1;
    const int tail = m_draws % 64;
    const quint64 lastMask = tail == 0 ? ~quint64(0) : (quint64(1) << tail) - 1;
    // The state in locals, so the loop keeps it in registers.
    Runs misses = m_misses;
    Runs streaks = m_streaks;
    qint64 lastHit = m_lastHit;
    const qsizetype end = std::min(m_word + count, last + 1);
    for (qsizetype w = m_word; w < end; ++w) {
        const quint64 x = words[w - m_word];
        addRuns(streaks.run, streaks.best, x);
        addRuns(misses.run, misses.best, ~x & (w == last ? lastMask : ~quint64(0)));
        if (x)
            lastHit = qint64(w) * 64 + 63 - std::countl_zero(x);
    }
    m_word = std::max(m_word, end);
    m_misses = misses;
    m_streaks = streaks;
    m_lastHit = lastHit;
}

FileStatistics StatisticsCounter::result() const
{
    FileStatistics s;
    s.codes = m_codes;
    s.draws = m_draws;
    s.hits = m_hits;
    s.current = qint32(m_draws - 1 - m_lastHit);
    s.largest = m_misses.longest();
    s.streak = m_streaks.longest();
    return s;
}
