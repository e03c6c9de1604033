/*
 * Feeds a grid's cells and its files' figures to a TableWriter, cell by cell, closing each row
 * with endRow; finishing the writer is left to the caller.
 */
#include "app/core/GridTables.h"

using namespace Qt::StringLiterals;

namespace GridTables {

void writeGrid(TableWriter &out, const OmissionGrid &grid, const std::vector<int> &columns)
{
    for (int row = 0; row <= grid.largestRow(); ++row) {
        for (int col : columns)
            out.text(grid.cellText(row, col));
        out.endRow();
    }
}

void writeFiguresHeader(TableWriter &out)
{
    for (const QString &h : {u"文件"_s, u"注数"_s, u"出现次数"_s, u"当前遗漏"_s, u"最大遗漏"_s,
                             u"平均遗漏"_s, u"最大连出"_s})
        out.text(h);
    out.endRow();
}

void writeFigures(TableWriter &out, int fileId, const FileStatistics &figures)
{
    out.number(fileId);
    // These cells must keep the order of writeFiguresHeader, with the average, already text,
    // between largest and streak.
    for (qint64 n : {figures.codes, figures.hits, figures.current, figures.largest})
        out.number(n);
    out.text(figures.averageText());
    out.number(figures.streak);
    out.endRow();
}

} // namespace GridTables
