#pragma once

#include "app/core/CodeIndex.h"

#include <span>
#include <vector>

// A file's window of draws, oldest first, as the runs of misses between its hits: for each hit,
// the misses directly before it (0 after a hit and at the window's first draw), and the run
// still going on at the window's end. All a back-test needs, a number a hit.
struct MissRuns
{
    std::vector<quint32> beforeHits;
    quint32 open = 0; // the misses since the newest hit, up to the window's end

    static MissRuns fromCodes(std::span<const quint8> codes, const CodeSet &file);
    // Draw i hits: bit i % 64 of word i / 64, as the grid's columns keep them.
    static MissRuns fromHits(const quint64 *words, qint64 draws);
};
