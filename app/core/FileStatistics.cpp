#include "FileStatistics.h"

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

// Inline without a popcnt instruction: the library call costs more than the count itself.
int popcount(quint64 x)
{
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return int((x * 0x0101010101010101ull) >> 56);
#endif
}

int longestRunInWord(quint64 x)
{
    int n = 0;
    for (; x; ++n)
        x &= x << 1;
    return n;
}

// Follows the longest run of one bits across the words; `flip` turns misses into ones.
class RunTracker
{
public:
    void add(quint64 x)
    {
        if (x == ~quint64(0)) {
            m_run += 64;
            return;
        }
        m_run += std::countr_one(x);
        m_best = std::max(m_best, m_run);
        // Runs inside the word matter only when they could beat the best so far.
        if (m_best < 64 && hasRun(x, int(m_best) + 1))
            m_best = std::max<qint64>(m_best, longestRunInWord(x));
        m_run = std::countl_one(x);
    }
    qint32 best() const { return qint32(std::max(m_best, m_run)); }

private:
    qint64 m_run = 0;
    qint64 m_best = 0;
};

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

FileStatistics FileStatistics::measure(const quint64 *hits, qint32 draws, qint32 codes)
{
    FileStatistics s;
    s.codes = codes;
    s.draws = draws;
    const qsizetype words = (qsizetype(draws) + 63) / 64;
    RunTracker misses;
    RunTracker streaks;
    qint64 count = 0;
    for (qsizetype w = 0; w < words; ++w) {
        const int valid = w + 1 < words || draws % 64 == 0 ? 64 : draws % 64;
        const quint64 inWindow = valid == 64 ? ~quint64(0) : (quint64(1) << valid) - 1;
        count += popcount(hits[w]);
        streaks.add(hits[w]);
        misses.add(~hits[w] & inWindow);
    }
    s.hits = qint32(count);
    s.largest = misses.best();
    s.streak = streaks.best();
    s.current = draws;
    for (qsizetype w = words - 1; w >= 0; --w) {
        if (hits[w]) {
            s.current = draws - 1 - qint32(w * 64 + 63 - std::countl_zero(hits[w]));
            break;
        }
    }
    return s;
}
