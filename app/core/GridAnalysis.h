#pragma once

#include "app/core/FileOrder.h"
#include "app/core/OmissionGrid.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

// What the window reads out of a grid beyond its cells: the order of the file columns, the files
// whose current omission reached a threshold, and one file's omissions for its chart. The figures
// are the columns' own (OmissionColumn::stats), the ones --summary prints.
namespace GridAnalysis {

// The orders the window offers, by the names info.ini keeps: "file", "current", "largest",
// "hits" (blanks and case aside). Anything else, "streak" included, is no window order.
std::optional<FileOrder::Key> windowOrderNamed(const QString &name);

// The grid's file columns (grid column numbers) in the order of --summary --sort: the largest
// figure first, ties and the file order itself by file number.
std::vector<int> orderedFileColumns(const OmissionGrid &grid, FileOrder::Key order);

// Thresholds run from 1 to MaxThreshold; 0 is none.
constexpr int MaxThreshold = 9999;
// A threshold as kept in info.ini: a whole number from 0 to MaxThreshold, anything else 0.
int thresholdFrom(const QString &text);
// Whether the file column's omission at the newest draw has reached the threshold (never with
// threshold 0).
bool reachesThreshold(const OmissionGrid &grid, int column, int threshold);
// The files (by id) of the file columns that reached the threshold, in grid column order.
std::vector<int> filesAtThreshold(const OmissionGrid &grid, int threshold);

// One file column's history for its chart.
struct OmissionHistory
{
    std::vector<qint32> omissions; // per draw, oldest first; 0 for a hit
    // For each hit, the misses right before it (0 after a hit), counted by length: how often the
    // file came back after that many misses. A run still going on at the newest draw has not
    // ended and is not counted.
    std::map<qint32, qint32> lengths;
};
OmissionHistory historyOf(const OmissionGrid &grid, int column);

} // namespace GridAnalysis
