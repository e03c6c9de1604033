#pragma once

#include "app/core/CodeIndex.h"
#include "app/core/FileStatistics.h"
#include "app/core/OmissionColumn.h"

#include <memory>
#include <vector>

// The builds behind the grid and --summary: every file's hits over a window's two-codes (draw i of
// the window is codes[i], oldest first), a block of draws at a time and a group of files to each
// core. They share nothing but what they only read, so any thread may run one.

// One allocation for the hit words of a whole build, which its columns share.
std::shared_ptr<quint64[]> allocateHitWords(qsizetype words);
// The columns of the files, hit words and figures; ids and headers are the caller's. `block`, when
// given, gets the writable handle of the words' allocation (see HitWordsRight).
std::vector<OmissionColumn> buildColumns(const std::vector<quint8> &codes,
                                         const std::vector<CodeSet> &files,
                                         std::shared_ptr<quint64[]> *block = nullptr);
// Only the figures of each file: no more than a block of hit words is kept at any time.
std::vector<FileStatistics> buildStatistics(const std::vector<quint8> &codes,
                                            const std::vector<CodeSet> &files);
