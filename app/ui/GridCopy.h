#pragma once

#include <QString>

class QTableView;

// Ctrl+C on the grid copies the selected cells as text that pastes into a spreadsheet: cells
// separated by tabs, rows by line breaks, in the order the grid shows them. A gap in the
// selection stays an empty cell, so what was selected keeps its place.
namespace GridCopy {

// The selected cells of the view as that text; the current cell alone when nothing is selected.
QString selectedText(const QTableView &view);
// Puts selectedText on the clipboard at Ctrl+C instead of the current cell alone.
void install(QTableView *view);

} // namespace GridCopy
