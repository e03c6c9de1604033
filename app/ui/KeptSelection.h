#pragma once

#include "app/core/OmissionGrid.h"

#include <QList>
#include <optional>
#include <utility>

class QTableView;

// The current cell and the selection of the grid view, noted before a rebuild after new draws and
// put back where the cells still exist. Draw rows are followed by their draw, since a new draw
// moves the older ones up; the rows under the draws by their place from the bottom. A block of
// the selection keeps its draws as the first and last id: the draws of a window are a run of
// the stored ones, so whatever of the run is still shown is again one run, found in two look-ups
// however many rows the block spans.
class KeptSelection
{
public:
    KeptSelection(const QTableView &view, const OmissionGrid &grid);
    void restore(QTableView &view, const OmissionGrid &grid) const;

    // A model row by what it shows: its draw, or its place from the end for the rows under the
    // draws.
    struct RowKey
    {
        bool draw = false;
        qint64 value = 0; // the draw's id, or the number of rows from the row to the end
    };
    static RowKey keyOf(const OmissionGrid &grid, int modelRow);
    // The model row of the key in the grid, or -1 when it has gone.
    static int rowOf(const OmissionGrid &grid, const RowKey &key);

private:
    struct Block
    {
        std::optional<std::pair<qint64, qint64>> draws; // ids of its first and last draw
        QList<qint64> below;                            // its rows under the draws, from the end
        int left = 0;
        int right = 0;
    };
    // The block's rows in the grid, as runs of neighbours.
    static QList<std::pair<int, int>> rowsOf(const OmissionGrid &grid, const Block &block);

    std::optional<RowKey> m_currentRow;
    int m_currentColumn = -1;
    QList<Block> m_blocks;
};
