#pragma once

#include "Database.h"
#include "OmissionGrid.h"
#include "PositionPair.h"
#include "Result.h"

#include <QString>

// The grid builds: each either yields a whole new grid or an error text, never half a grid.
namespace GridBuilder {

// A whole number typed into a box; `what` names the box in the error text.
Result<qint64> wholeNumber(const QString &text, const QString &what);

// A range of file numbers and a position pair as typed into the boxes of the window.
struct FileRangeRequest
{
    qint64 low = 0;
    qint64 high = 0;
    PositionPair pair;
};
Result<FileRangeRequest> fileRangeRequest(const QString &lowText, const QString &highText,
                                          const QString &pairText);

// The count of draws to show; fails on a text that is not a whole number above 0.
Result<qint64> drawCount(const QString &drawCountText);
QString noDrawsMessage();
QString noFilesMessage();
QString noFilesInRangeMessage(qint64 low, qint64 high);

// The newest draws of the window; fails on a count that is not a whole number above 0 or an
// empty window.
Result<DrawRows> loadDraws(const Database &db, const QString &drawCountText);

// File columns for the given files, tested at the pair, each headed with its file's number. With
// ids 1 to N without gaps that is 1, 2, ... for all files and low, low + 1, ... for a range; files
// copied from an old installation may have gaps, and a header must still name its own file.
// Large builds spread the files over the cores; nothing is shared but what is only read, so any
// thread may call it.
std::vector<OmissionColumn> fileColumns(const DrawRows &draws, const QList<NumberFile> &files,
                                        PositionPair pair);

// All stored files at positions 4 and 5; markers dropped.
Result<OmissionGrid> fullBuild(const Database &db, const QString &drawCountText);

// The files low to high at the pair; the file-column markers of `before` kept by column.
Result<OmissionGrid> rebuild(const Database &db, const QString &drawCountText,
                             const QString &lowText, const QString &highText,
                             const QString &pairText, const std::set<int> &markersBefore = {});

} // namespace GridBuilder
