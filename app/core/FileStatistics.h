#pragma once

#include <QString>

// The figures of one number file over a window of D draws at a position pair, with the grid's hit
// test. The one definition behind the grid's summary row, --summary and every other view of them.
struct FileStatistics
{
    qint32 codes = 0;   // 注数: the distinct two-codes the hit test sees in the file
    qint32 draws = 0;   // D, the draws of the window
    qint32 hits = 0;    // 出现次数: the draws of the window that hit
    qint32 current = 0; // 当前遗漏: misses since the newest hit; 0 after a hit, D without any
    qint32 largest = 0; // 最大遗漏: the longest run of misses, one still going on included
    qint32 streak = 0;  // 最大连出: the longest run of hits

    // 平均遗漏, (D − hits) / (hits + 1), in hundredths with halves rounded up.
    qint64 averageHundredths() const;
    // 平均遗漏 with two decimals, "12.35".
    QString averageText() const;

    bool operator==(const FileStatistics &other) const = default;
};

// The figures of a window whose hit words come a block at a time, oldest first, each word
// looked at once: the builds count as they go and keep no more than a block. The number of hits
// is known beforehand, from how often each of the file's codes came up.
class StatisticsCounter
{
public:
    StatisticsCounter(qint32 draws, qint32 codes, qint32 hits);
    // The next words of the window: draw i is bit i % 64 of word i / 64, bits past the last draw
    // are 0.
    void add(const quint64 *words, qsizetype count);
    FileStatistics result() const;

private:
    // The run of one bits going on at the end of the words so far, and the longest.
    struct Runs
    {
        qint64 run = 0;
        qint64 best = 0;
        qint32 longest() const;
    };

    qint32 m_draws;
    qint32 m_codes;
    qint32 m_hits;
    qsizetype m_word = 0;
    qint64 m_lastHit = -1;
    Runs m_misses;
    Runs m_streaks;
};
