#pragma once

#include "app/core/GridInputs.h"
#include "app/core/InPlaceMove.h"
#include "app/core/OmissionGrid.h"
#include "storage/Database.h"
#include "support/Result.h"

#include <memory>
#include <optional>
#include <vector>

// A window of recent draws moving on when newer draws are stored: they come in at its end, as
// many of its oldest go as keep it at its count, and each column's hit bits move along. Planning
// only reads the grid on screen, so it may run on any thread while the grid is drawn; the move
// itself happens where the grid lives, in place when it may (see apply()). The result
// is the grid a rebuild would give, for a fraction of the work: a pass over the hit words, not
// over every draw and code.
namespace GridAdvance {

// The grid on screen as it stood when the step was asked for. It holds the hit words weakly: it
// keeps no grid alive and tells whether the grid is still the same one.
struct Base
{
    std::vector<std::weak_ptr<const quint64>> hits;
    std::vector<int> fileIds;
    std::vector<FileStatistics> stats;
    qsizetype draws = 0; // in the window
    qint64 firstId = 0;  // of its oldest draw
    qint64 lastId = 0;   // of its newest draw
    DrawCount count;     // the draws the window shows at most
    FileRangeRequest range;

    static Base of(const OmissionGrid &grid, DrawCount count);
    bool matches(const OmissionGrid &grid) const;
    // Whether the grid shows the same draws (ids only ever grow, so the ends and the size tell).
    bool sameDraws(const OmissionGrid &grid) const;
};

struct Step
{
    DrawRows added;        // the newer draws, oldest first
    qsizetype dropped = 0; // the oldest draws that leave the window
    qsizetype tailWords = 0;
    std::vector<quint64> tails;        // column k's hits of the added draws, at k * tailWords
    std::vector<FileStatistics> stats; // each column's figures after the step
};

// Nothing when a step cannot stand for a rebuild: the grid on screen is gone, more draws came
// than the window holds, or the range's files are no longer those the columns show.
Result<std::optional<Step>> plan(const Database &db, const Base &base);
// Moves the grid the step was planned from on by the step. Its hit words move where they lie
// when the builds' queue gave leave (`permission`), the grid holds the right to its words
// (HitWordsRight: it was not copied since they were built) and they still fit; into new words,
// which the grid then holds the right to, otherwise.
void apply(OmissionGrid &grid, const Step &step, const InPlaceMove *permission);

} // namespace GridAdvance
