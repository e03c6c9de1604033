#pragma once

#include "app/core/FileStatistics.h"
#include "app/core/OmissionGrid.h"
#include "app/core/TableWriter.h"

#include <vector>

// The grid and its files' figures as rows of cells, for --summary and for the window's export.
namespace GridTables {

// The header row, the draw rows and the 最大遗漏 row, as --report writes them; `columns` are grid
// columns in the order to write them.
void writeGrid(TableWriter &out, const OmissionGrid &grid, const std::vector<int> &columns);

// The header line of the figures: 文件 注数 出现次数 当前遗漏 最大遗漏 平均遗漏 最大连出.
void writeFiguresHeader(TableWriter &out);
// A file's line under it: its number, then its figures.
void writeFigures(TableWriter &out, int fileId, const FileStatistics &figures);

} // namespace GridTables
