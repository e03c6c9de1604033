#pragma once

#include "app/core/FileStatistics.h"

#include <QString>
#include <memory>
#include <vector>

// One number-file column of the grid: a hit bit per draw of the window (oldest first) and the
// file's figures. A cell's running omission is not stored: it is counted back to the previous
// hit when asked for, a few words at most, so a column of 400,000 draws takes 50 kB. The hit
// words are shared with the other columns of the same build and never change while another grid
// holds them (a window moving on moves them in place only when its grid alone does), so copying
// a grid copies no words.
struct OmissionColumn
{
    int fileId = 0; // the number file the column shows: what markers and deletion follow
    QString header;
    FileStatistics stats; // stats.largest is the grid's largest omission
    // Draw i hits: bit i % 64 of word i / 64; bits past the last draw are 0.
    std::shared_ptr<const quint64> hits;

    qint32 drawCount() const { return stats.draws; }
    bool isHit(qsizetype draw) const { return hits.get()[draw >> 6] >> (draw & 63) & 1; }
    // 0 for a hit, otherwise the misses in a row up to and including this draw.
    qint32 omission(qsizetype draw) const;
    // Every cell of the column; for checks and exports, not for drawing.
    std::vector<qint32> omissions() const;

    // The same file, draws and hits.
    bool operator==(const OmissionColumn &other) const;
};
