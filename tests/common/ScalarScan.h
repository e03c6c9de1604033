#pragma once

#include "app/core/CodeIndex.h"
#include "app/core/FileStatistics.h"

#include <algorithm>
#include <array>
#include <vector>

// The plain way to a file's figures: one pass over the draws' two-codes, a lookup table and no
// branch. The fast column build is checked against it and measured against it.
inline FileStatistics scalarScan(const std::vector<quint8> &codes, const CodeSet &file,
                                 std::vector<qint32> *cells = nullptr)
{
    std::array<qint32, NoCode + 1> inFile{};
    for (int c = 0; c < NoCode; ++c)
        inFile[size_t(c)] = file.contains(c);
    qint32 hits = 0, run = 0, largest = 0, hitRun = 0, streak = 0;
    for (quint8 code : codes) {
        const qint32 hit = inFile[code];
        hits += hit;
        run = (run + 1) & (hit - 1); // a hit clears it, a miss counts on
        largest = std::max(largest, run);
        hitRun = (hitRun + 1) & -hit;
        streak = std::max(streak, hitRun);
        if (cells)
            cells->push_back(run);
    }
    FileStatistics s;
    s.codes = qint32(file.count());
    s.draws = qint32(codes.size());
    s.hits = hits;
    s.current = run;
    s.largest = largest;
    s.streak = streak;
    return s;
}
