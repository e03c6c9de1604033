#pragma once

#include "app/core/GridAdvance.h"
#include "app/core/GridInputs.h"
#include "app/core/OmissionGrid.h"
#include "support/Result.h"

#include <optional>
#include <variant>
#include <vector>

// A build of the window's grid as plain data, so that it can run on any thread: it opens its
// own database connections and shares nothing with the window but hit words it only reads.
struct GridJob
{
    enum class Kind {
        Full,    // every stored file at positions 4 and 5: the load and "+"
        Rebuild, // the files of the range at its pair
        Range,   // 验证: the files of the range, held against the stored numbers
        Advance, // the window on screen moved on by the draws stored since
    };
    Kind kind = Kind::Full;
    DrawCount count;
    FileRangeRequest range;
    // The two-codes of the draws on screen, at the range's pair (Range) or at 4 and 5 (Full);
    // none: read the draws.
    std::optional<std::vector<quint8>> codes;
    // Range over the draws on screen at the pair on screen: the columns shown, whose words the
    // files in both keep, so 验证 counts only the files new to the screen.
    std::vector<OmissionColumn> shown;
    // Advance; Full over the draws on screen: their ends, to tell whether they are still stored.
    GridAdvance::Base base;
};

// A Full build over the draws on screen moved on: `grid` holds only the draws stored after them;
// the oldest `dropped` draws on screen leave.
struct GridOverScreen
{
    OmissionGrid grid;
    qsizetype dropped = 0;
};

// A whole grid, the columns of a range over the draws on screen, a step of the window on screen
// (an Advance whose step cannot stand for a rebuild gives the rebuilt grid) or a whole grid over
// the draws on screen (a Full build whose draws on screen are no longer stored as they were gives
// the grid read anew).
using GridJobOutcome =
    std::variant<OmissionGrid, std::vector<OmissionColumn>, GridAdvance::Step, GridOverScreen>;

// Runs the job on the calling thread.
Result<GridJobOutcome> runGridJob(const Database &db, const GridJob &job);
