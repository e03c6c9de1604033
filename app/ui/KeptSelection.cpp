#include "KeptSelection.h"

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
    for (const QItemSelectionRange &range : selection->selection()) {
        Block block{{}, range.left(), range.right()};
        for (int row = range.top(); row <= range.bottom(); ++row)
            block.rows.append(keyOf(grid, row));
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
        const int right = std::min(block.right, lastColumn);
        if (block.left > right)
            continue;
        // Rows that still exist, in runs of neighbours.
        int runStart = -1;
        int runEnd = -1;
        const auto closeRun = [&] {
            if (runStart >= 0)
                kept.select(model->index(runStart, block.left), model->index(runEnd, right));
            runStart = -1;
        };
        for (const RowKey &key : block.rows) {
            const int row = rowOf(grid, key);
            if (runStart >= 0 && row == runEnd + 1) {
                runEnd = row;
                continue;
            }
            closeRun();
            if (row >= 0)
                runStart = runEnd = row;
        }
        closeRun();
    }
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    if (view.selectionBehavior() == QAbstractItemView::SelectRows)
        how |= QItemSelectionModel::Rows;
    else if (view.selectionBehavior() == QAbstractItemView::SelectColumns)
        how |= QItemSelectionModel::Columns;
    if (m_currentRow && m_currentColumn <= lastColumn) {
        const int row = rowOf(grid, *m_currentRow);
        if (row >= 0)
            selection->setCurrentIndex(model->index(row, m_currentColumn),
                                       QItemSelectionModel::NoUpdate);
    }
    selection->select(kept, how);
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
    return row >= drawRows && row < grid.rowCount() - 1 ? row : -1;
}
