#pragma once

#include "OmissionGrid.h"
#include "TableWriter.h"

#include <functional>
#include <vector>

// The grid and its files' figures as tables, for a spreadsheet: what the window exports.
namespace GridTables {

// The header row, the draw rows and the 最大遗漏 row, as the grid report has them; `columns` are
// grid columns in the order to write them.
void writeGrid(TableWriter &out, const OmissionGrid &grid, const std::vector<int> &columns);

// The header line of the figures (文件 注数 出现次数 当前遗漏 最大遗漏 平均遗漏 最大连出) and a
// line for each of the file columns, in the order given. `codes` gives a file column's 注数.
void writeFigures(TableWriter &out, const OmissionGrid &grid, const std::vector<int> &columns,
                  const std::function<qint32(int column)> &codes);

} // namespace GridTables
