#include "GridReport.h"

#include <QStringList>

QString gridReport(const OmissionGrid &grid)
{
    QString out;
    QStringList cells;
    for (int row = 0; row <= grid.largestRow(); ++row) {
        cells.clear();
        for (int col = 0; col < grid.columnCount(); ++col)
            cells << grid.cellText(row, col);
        out += cells.join(u'\t');
        out += u'\n';
    }
    return out;
}
