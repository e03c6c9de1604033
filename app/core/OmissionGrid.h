#pragma once

#include "app/core/GridInputs.h"
#include "app/core/HitWordsRight.h"
#include "app/core/OmissionColumn.h"
#include "app/core/PositionPair.h"
#include "storage/DrawRows.h"

#include <QString>
#include <set>
#include <vector>

// What the omission grid shows, addressed by grid row and column: row 0 the header, rows 1 to
// R-6 the draws (oldest first), R-5 the largest omissions, R-4 the markers, then each file's hits,
// average omission and longest run of hits; columns 0 to 5 the period and the five
// digits, then one column per number file.
class OmissionGrid
{
public:
    static constexpr int FixedColumns = 6;
    static constexpr int RowsBelowDraws = 5;

    DrawRows draws;
    std::vector<OmissionColumn> files;
    // The stars of the marker row: draw columns by column, file columns by their file, so that
    // a star stays with its file whatever column shows it.
    std::set<int> markedDrawColumns;
    std::set<int> markedFiles;
    // The range and pair the file columns were built for; later automatic rebuilds reuse them.
    FileRangeRequest range;
    // Whether a window moving on may change the columns' words where they lie (GridAdvance).
    HitWordsRight hitWords;

    int rowCount() const { return int(draws.size()) + 1 + RowsBelowDraws; }
    int columnCount() const { return FixedColumns + int(files.size()); }
    int largestRow() const { return rowCount() - 5; }
    int markerRow() const { return rowCount() - 4; }
    int hitsRow() const { return rowCount() - 3; }
    int averageRow() const { return rowCount() - 2; }
    int streakRow() const { return rowCount() - 1; }
    bool isDrawRow(int row) const { return row >= 1 && row <= int(draws.size()); }
    bool isFileColumn(int col) const { return col >= FixedColumns && col < columnCount(); }

    QString cellText(int row, int col) const;
    bool isHit(int row, int col) const;
    // The file a file column shows; 0 for any other column.
    int fileId(int col) const;
    // The column that shows the file; -1 when none does.
    int columnOf(int fileId) const;
    bool isMarked(int col) const;
    void toggleMarker(int col);
    // The columns whose marker cell holds "★".
    std::set<int> markedColumns() const;

    // Period of the newest draw row: where the acquisition paths continue from.
    QString lastStoredPeriod() const;
    // The status label's text: the last stored period, two blanks and the newest draw text.
    QString statusText() const;
    // Takes out the column of a file just deleted from the database, where every later file
    // moved down by one: later ids and headers and the range's end follow, markers stay with
    // their files.
    void removeDeletedFile(int fileId);
    // A file just added to the database after the last one: a range that ended at that last
    // file takes it in, so that the next build shows it. False when the range ends elsewhere.
    bool takeAddedFile(int fileId);
};
