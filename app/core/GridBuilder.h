#pragma once

#include "app/core/GridInputs.h"
#include "app/core/OmissionGrid.h"
#include "storage/Database.h"
#include "support/Result.h"

// The grid builds: each either yields a whole new grid or an error text, never half a grid.
// A range without a stored file gives a grid without file columns; whether that is an error is
// for the caller to say.
namespace GridBuilder {

QString noDrawsMessage();
// The failure of a command or build over an empty window: the message with its code (NoDraws).
Status noDraws();
// The newest draws of the window; fails on an empty window.
Result<DrawRows> loadDraws(const Database &db, DrawCount count);

// File columns for the given files, tested at the pair, each headed with its file's number. With
// ids 1 to N without gaps that is 1, 2, ... for all files and low, low + 1, ... for a range; files
// copied from an old installation may have gaps, and a header must still name its own file.
// Large builds spread the files over the cores; nothing is shared but what is only read, so any
// thread may call it.
std::vector<OmissionColumn> fileColumns(const DrawRows &draws, const QList<NumberFile> &files,
                                        PositionPair pair);
// The same over the draws' two-codes at the pair (twoCodes()); `block` as for buildColumns().
std::vector<OmissionColumn> fileColumns(const std::vector<quint8> &codes,
                                        const QList<NumberFile> &files,
                                        std::shared_ptr<quint64[]> *block = nullptr);
// The columns of the stored files of the range; `codes` are the draws' two-codes at its pair.
Result<std::vector<OmissionColumn>> fileColumns(const Database &db, const DrawRows &draws,
                                                const FileRangeRequest &range);
// `built` are columns over the same codes (the grid on screen at the same pair): a file among
// them keeps its column and shares its words instead of being counted again. `block` gets the
// writable handle of the new words when every column was counted anew.
Result<std::vector<OmissionColumn>> fileColumns(const Database &db,
                                                const std::vector<quint8> &codes,
                                                const FileRangeRequest &range,
                                                const std::vector<OmissionColumn> &built = {},
                                                std::shared_ptr<quint64[]> *block = nullptr);

// All stored files at positions 4 and 5, the range 1 to the largest file number (0 without
// files); markers dropped.
Result<OmissionGrid> fullBuild(const Database &db, DrawCount count);
// The same over draws the caller holds, given by their two-codes at 4 and 5: the grid without
// its draws.
Result<OmissionGrid> fullColumns(const Database &db, const std::vector<quint8> &codes);

// The files of the range at its pair; the stars of the marked files it shows kept.
Result<OmissionGrid> rebuild(const Database &db, DrawCount count, const FileRangeRequest &range,
                             const std::set<int> &markedFiles = {});

} // namespace GridBuilder
