/*
 * Turns a window of draws into its runs of misses in one pass, from codes or from hit bits: each
 * hit closes the run before it, and what remains stays open.
 */
#include "app/core/MissRuns.h"

#include <bit>

MissRuns MissRuns::fromCodes(std::span<const quint8> codes, const CodeSet &file)
{
    // The slot at NoCode stays false, so a draw carrying that value counts as a miss.
    bool inFile[NoCode + 1] = {};
    for (int c = 0; c < NoCode; ++c)
        inFile[c] = file.contains(c);
    MissRuns runs;
    quint32 misses = 0;
    for (quint8 code : codes) {
        if (inFile[code]) {
            runs.beforeHits.push_back(misses);
            misses = 0;
        } else {
            ++misses;
        }
    }
    runs.open = misses;
    return runs;
}

MissRuns MissRuns::fromHits(const quint64 *words, qint64 draws)
{
    MissRuns runs;
    // Starting at -1 makes the first run equal the first hit's index, and the open run equal draws
    // when nothing hits.
    qint64 lastHit = -1;
    for (qint64 w = 0; w * 64 < draws; ++w) {
        quint64 x = words[w];
        // With 70 draws the second word keeps its low 6 bits; a full word skips this, as a shift
        // by 64 is undefined.
        if (draws - w * 64 < 64)
            x &= (quint64(1) << (draws - w * 64)) - 1;
        while (x) {
            const qint64 hit = w * 64 + std::countr_zero(x);
            runs.beforeHits.push_back(quint32(hit - lastHit - 1));
            lastHit = hit;
            x &= x - 1;
        }
    }
    runs.open = quint32(draws - 1 - lastHit);
    return runs;
}
