#pragma once

#include "CodeIndex.h"
#include "FileStatistics.h"

#include <QString>
#include <vector>

// One number-file column of the grid: a hit bit per draw of the window (oldest first) and the
// file's figures. A cell's running omission is not stored: it is counted back to the previous
// hit when asked for, a few words at most, so a column of 400,000 draws takes 50 kB.
struct OmissionColumn
{
    int fileId = 0;
    QString header;
    HitWords hits; // draw i hits: bit i % 64 of word i / 64; 0 past the last draw
    FileStatistics stats;      // stats.largest is the grid's largest omission

    qint32 drawCount() const { return stats.draws; }
    bool isHit(qsizetype draw) const { return hits[size_t(draw >> 6)] >> (draw & 63) & 1; }
    // 0 for a hit, otherwise the misses in a row up to and including this draw.
    qint32 omission(qsizetype draw) const;
    // Every cell of the column; for checks and exports, not for drawing.
    std::vector<qint32> omissions() const;

    // The column of a file over the indexed draws (no id, no header yet).
    static OmissionColumn compute(const CodeIndex &index, const CodeSet &file);

    bool operator==(const OmissionColumn &other) const = default;
};
