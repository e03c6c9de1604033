#pragma once

#include "OmissionGrid.h"

#include <QList>
#include <optional>

class QTableView;

// The current cell and the selection of the grid view, noted before a rebuild after new draws and
// put back where the cells still exist. Draw rows are followed by their draw, since a new draw
// moves the older ones up; the rows under the draws by their place from the bottom.
class KeptSelection
{
public:
    KeptSelection(const QTableView &view, const OmissionGrid &grid);
    void restore(QTableView &view, const OmissionGrid &grid) const;

private:
    struct RowKey
    {
        bool draw = false;
        qint64 value = 0; // the draw's id, or the number of rows from the row to the end
    };
    struct Block
    {
        QList<RowKey> rows;
        int left = 0;
        int right = 0;
    };
    static RowKey keyOf(const OmissionGrid &grid, int modelRow);
    // The model row of the key in the grid, or -1 when it has gone.
    static int rowOf(const OmissionGrid &grid, const RowKey &key);

    std::optional<RowKey> m_currentRow;
    int m_currentColumn = -1;
    QList<Block> m_blocks;
};
