#include "GridTables.h"

#include "ColumnFigures.h"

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

void writeFigures(TableWriter &out, const OmissionGrid &grid, const std::vector<int> &columns,
                  const std::function<qint32(int column)> &codes)
{
    for (const QString &h : {u"文件"_s, u"注数"_s, u"出现次数"_s, u"当前遗漏"_s, u"最大遗漏"_s,
                             u"平均遗漏"_s, u"最大连出"_s})
        out.text(h);
    out.endRow();
    for (int col : columns) {
        if (!grid.isFileColumn(col))
            continue;
        const ColumnFigures f =
            ColumnFigures::of(grid.files[size_t(col - OmissionGrid::FixedColumns)]);
        out.text(grid.cellText(0, col));
        for (qint64 n : {qint64(codes(col)), qint64(f.hits), qint64(f.current), qint64(f.largest)})
            out.number(n);
        out.text(f.averageText());
        out.number(f.streak);
        out.endRow();
    }
}

} // namespace GridTables
