#pragma once

#include "Database.h"
#include "OmissionGrid.h"
#include "Result.h"

#include <QString>

// The grid builds: each either yields a whole new grid or an error text, never half a grid.
// A range without a stored file gives a grid without file columns; whether that is an error is
// for the caller to say.
namespace GridBuilder {

// A whole number typed into a box; `what` names the box in the error text.
Result<qint64> wholeNumber(const QString &text, const QString &what);
// The number of recent draws as typed: a whole number above 0.
Result<qint64> drawCount(const QString &text);

Result<FileRangeRequest> fileRangeRequest(const QString &lowText, const QString &highText,
                                          const QString &pairText);

QString noDrawsMessage();

// The newest draws of the window; fails on an empty window.
Result<DrawRows> loadDraws(const Database &db, qint64 drawCount);
Result<DrawRows> loadDraws(const Database &db, const QString &drawCountText);

// File columns for the given files, tested at the pair, each headed with its file's number. With
// ids 1 to N without gaps that is 1, 2, ... for all files and low, low + 1, ... for a range; files
// copied from an old installation may have gaps, and a header must still name its own file.
// Large builds spread the files over the cores; nothing is shared but what is only read, so any
// thread may call it.
std::vector<OmissionColumn> fileColumns(const DrawRows &draws, const QList<NumberFile> &files,
                                        PositionPair pair);
// The columns of the stored files of the range.
Result<std::vector<OmissionColumn>> fileColumns(const Database &db, const DrawRows &draws,
                                                const FileRangeRequest &range);

// All stored files at positions 4 and 5, the range 1 to the largest file number (0 without
// files); markers dropped.
Result<OmissionGrid> fullBuild(const Database &db, qint64 drawCount);
Result<OmissionGrid> fullBuild(const Database &db, const QString &drawCountText);

// The files of the range at its pair; the file-column markers of `before` kept by column.
Result<OmissionGrid> rebuild(const Database &db, qint64 drawCount, const FileRangeRequest &range,
                             const std::set<int> &markersBefore = {});
Result<OmissionGrid> rebuild(const Database &db, const QString &drawCountText,
                             const QString &lowText, const QString &highText,
                             const QString &pairText, const std::set<int> &markersBefore = {});

} // namespace GridBuilder
