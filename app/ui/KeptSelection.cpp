/*
 * Carries a table's selection and current cell over from one grid to another. The constructor
 * translates row numbers into keys, and restore() looks up the rows those keys have in the grid it
 * is given. A draw row is known by its draw's id, a row below the draws by its distance from the
 * end, so both can be found again when the number of draws changes. Columns are kept by number.
 */
#include "app/ui/KeptSelection.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

KeptSelection::KeptSelection(const QTableView &view, const OmissionGrid &grid)
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection || grid.draws.isEmpty())
        return;
    const QModelIndex current = selection->currentIndex();
    if (current.isValid()) {
        m_currentRow = keyOf(grid, current.row());
        m_currentColumn = current.column();
    }
    const int draws = int(grid.draws.size());
    for (const QItemSelectionRange &range : selection->selection()) {
        Block block;
        block.left = range.left();
        block.right = range.right();
        // A range may cross from the draws into the rows below: with 100 draws, rows 98 to 102
        // give the ids of rows 98 and 99 here and separate keys for 100, 101 and 102 in the loop.
        if (range.top() < draws)
            block.draws = {grid.draws.id(range.top()),
                           grid.draws.id(std::min(range.bottom(), draws - 1))};
        for (int row = std::max(range.top(), draws); row <= range.bottom(); ++row)
            block.below.append(keyOf(grid, row).value);
        m_blocks.append(block);
    }
}

void KeptSelection::restore(QTableView &view, const OmissionGrid &grid) const
{
    QItemSelectionModel *selection = view.selectionModel();
    const QAbstractItemModel *model = view.model();
    if (!selection || !model || grid.draws.isEmpty())
        return;
    const int lastColumn = model->columnCount() - 1;
    QItemSelection kept;
    for (const Block &block : m_blocks) {
        // Columns 3 to 9 shrink to 3 to 7 in a model of 8 columns; a block lying wholly beyond the
        // last column is dropped.
        const int right = std::min(block.right, lastColumn);
        if (block.left > right)
            continue;
        for (const auto &[top, bottom] : rowsOf(grid, block))
            kept.select(model->index(top, block.left), model->index(bottom, right));
    }
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    if (view.selectionBehavior() == QAbstractItemView::SelectRows)
        how |= QItemSelectionModel::Rows;
    else if (view.selectionBehavior() == QAbstractItemView::SelectColumns)
        how |= QItemSelectionModel::Columns;
    // NoUpdate moves the current cell without touching the selection, which select() then replaces
    // as a whole.
    if (m_currentRow && m_currentColumn <= lastColumn) {
        const int row = rowOf(grid, *m_currentRow);
        if (row >= 0)
            selection->setCurrentIndex(model->index(row, m_currentColumn),
                                       QItemSelectionModel::NoUpdate);
    }
    selection->select(kept, how);
}

QList<std::pair<int, int>> KeptSelection::rowsOf(const OmissionGrid &grid, const Block &block)
{
    QList<std::pair<int, int>> runs;
    // Adjoining runs merge: 98 to 99 followed by 100 becomes 98 to 100.
    const auto add = [&runs](int top, int bottom) {
        if (!runs.isEmpty() && runs.last().second + 1 == top)
            runs.last().second = bottom;
        else
            runs.append({top, bottom});
    };
    if (block.draws) {
        const std::vector<qint64> &ids = grid.draws.ids();
        // The end draws themselves may be gone: ids 10 to 20 in a grid holding 5, 12, 15 and 25
        // give rows 1 to 2. The ids must be in ascending order for the search.
        const auto first = std::lower_bound(ids.begin(), ids.end(), block.draws->first);
        const auto end = std::upper_bound(first, ids.end(), block.draws->second);
        if (first != end)
            add(int(first - ids.begin()), int(end - ids.begin()) - 1);
    }
    for (qint64 fromEnd : block.below) {
        const int row = rowOf(grid, {false, fromEnd});
        if (row >= 0)
            add(row, row);
    }
    return runs;
}

KeptSelection::RowKey KeptSelection::keyOf(const OmissionGrid &grid, int modelRow)
{
    if (modelRow < grid.draws.size())
        return {true, grid.draws.id(modelRow)};
    return {false, grid.rowCount() - 1 - modelRow};
}

int KeptSelection::rowOf(const OmissionGrid &grid, const RowKey &key)
{
    const int drawRows = int(grid.draws.size());
    if (key.draw) {
        const std::vector<qint64> &ids = grid.draws.ids();
        const auto found = std::lower_bound(ids.begin(), ids.end(), key.value);
        return found != ids.end() && *found == key.value ? int(found - ids.begin()) : -1;
    }
    const int row = grid.rowCount() - 1 - int(key.value);
    // A distance that reaches up into the draws, or one of 0, finds no row.
    return row >= drawRows && row < grid.rowCount() - 1 ? row : -1;
}
