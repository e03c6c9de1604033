#include "OmissionGrid.h"

#include "ColumnFigures.h"

using namespace Qt::StringLiterals;

QString OmissionGrid::cellText(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    if (row == 0) {
        static const QString fixed[FixedColumns] = {u"期号"_s, u"万"_s, u"千"_s,
                                                    u"百"_s,   u"十"_s, u"个"_s};
        return col < FixedColumns ? fixed[col] : files[size_t(col - FixedColumns)].header;
    }
    if (isDrawRow(row)) {
        const Draw &d = draws[row - 1];
        if (col == 0)
            return d.period;
        if (col < FixedColumns)
            return d.digits.mid(col - 1, 1);
        const qint32 v = files[size_t(col - FixedColumns)].cells[size_t(row - 1)];
        return v == 0 ? u"中"_s : QString::number(v);
    }
    if (row == largestRow()) {
        if (col == 0)
            return u"最大遗漏"_s;
        return col < FixedColumns ? QString()
                                  : QString::number(files[size_t(col - FixedColumns)].largest);
    }
    if (row == markerRow())
        return markers.count(col) ? u"★"_s : QString();
    return figureText(row, col);
}

QString OmissionGrid::figureText(int row, int col) const
{
    if (col == 0) {
        return row == hitsRow()      ? u"出现次数"_s
               : row == averageRow() ? u"平均遗漏"_s
                                     : u"最大连出"_s;
    }
    if (!isFileColumn(col))
        return {};
    const ColumnFigures f = ColumnFigures::of(files[size_t(col - FixedColumns)]);
    return row == hitsRow()      ? QString::number(f.hits)
           : row == averageRow() ? f.averageText()
                                 : QString::number(f.streak);
}

bool OmissionGrid::isHit(int row, int col) const
{
    return isDrawRow(row) && isFileColumn(col) &&
           files[size_t(col - FixedColumns)].cells[size_t(row - 1)] == 0;
}

void OmissionGrid::toggleMarker(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    if (!markers.erase(col))
        markers.insert(col);
}

QString OmissionGrid::lastStoredPeriod() const
{
    return draws.isEmpty() ? QString() : draws.back().period;
}

QString OmissionGrid::statusText() const
{
    return draws.isEmpty() ? QString() : draws.back().period + u"  "_s + draws.back().digits;
}

std::set<int> OmissionGrid::fileMarkers() const
{
    std::set<int> result;
    for (int col : markers) {
        if (isFileColumn(col))
            result.insert(col);
    }
    return result;
}

void OmissionGrid::removeDeletedFile(int col)
{
    if (!isFileColumn(col))
        return;
    const qint64 deleted = files[size_t(col - FixedColumns)].header.toLongLong();
    files.erase(files.begin() + (col - FixedColumns));
    for (OmissionColumn &c : files) {
        bool ok = false;
        const qint64 id = c.header.toLongLong(&ok);
        if (ok && id > deleted)
            c.header = QString::number(id - 1);
    }
    std::set<int> kept;
    for (int m : markers) {
        if (m != col)
            kept.insert(m > col ? m - 1 : m);
    }
    markers = std::move(kept);
    if (range.high >= deleted)
        --range.high;
}
