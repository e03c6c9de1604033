#pragma once

#include "GridAdvance.h"
#include "GridInputs.h"
#include "OmissionGrid.h"
#include "Result.h"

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
    // Range: the two-codes of the draws on screen at the range's pair; none: read the draws.
    std::optional<std::vector<quint8>> codes;
    // Range over the draws on screen at the pair on screen: the columns shown, whose words the
    // files in both keep, so 验证 counts only the files new to the screen.
    std::vector<OmissionColumn> shown;
    GridAdvance::Base base; // Advance
};

// A whole grid, the columns of a range over the draws on screen, or a step of the window on
// screen (an Advance whose step cannot stand for a rebuild gives the rebuilt grid).
using GridJobOutcome = std::variant<OmissionGrid, std::vector<OmissionColumn>, GridAdvance::Step>;

// Runs the job on the calling thread.
Result<GridJobOutcome> runGridJob(const Database &db, const GridJob &job);
