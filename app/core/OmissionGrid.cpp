/*
 * Maps grid rows and columns to draws, file columns and markers. Grid row r shows draw r - 1, and
 * grid column c shows files[c - FixedColumns]; the methods convert at each access, after testing
 * the kind of row or column. Markers are kept by file id for file columns and by column number for
 * the others, so deleting a file must renumber columns, markers and the range together.
 */
#include "app/core/OmissionGrid.h"

using namespace Qt::StringLiterals;

QString OmissionGrid::cellText(int row, int col) const
{
    // With 10 draws there are 16 rows: header 0, draws 1 to 10, largest 11, markers 12, then hits,
    // average and streak at 13 to 15.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    if (row == 0) {
        static const QString fixed[FixedColumns] = {u"期号"_s, u"万"_s, u"千"_s,
                                                    u"百"_s,   u"十"_s, u"个"_s};
        return col < FixedColumns ? fixed[col] : files[size_t(col - FixedColumns)].header;
    }
    if (isDrawRow(row)) {
        if (col == 0)
            return draws.period(row - 1);
        if (col < FixedColumns)
            return draws.digitText(row - 1, col);
        const qint32 v = files[size_t(col - FixedColumns)].omission(row - 1);
        // An omission of 0 means the draw hit.
        return v == 0 ? u"中"_s : QString::number(v);
    }
    if (row == largestRow()) {
        if (col == 0)
            return u"最大遗漏"_s;
        return col < FixedColumns
                   ? QString()
                   : QString::number(files[size_t(col - FixedColumns)].stats.largest);
    }
    if (row == markerRow())
        return isMarked(col) ? u"★"_s : QString();
    // Only the last three rows reach this point, so the final branch of each choice below is the
    // streak row.
    if (col == 0)
        return row == hitsRow()      ? u"出现次数"_s
               : row == averageRow() ? u"平均遗漏"_s
                                     : u"最大连出"_s;
    // The digit columns have no figures.
    if (!isFileColumn(col))
        return {};
    const FileStatistics &s = files[size_t(col - FixedColumns)].stats;
    return row == hitsRow()      ? QString::number(s.hits)
           : row == averageRow() ? s.averageText()
                                 : QString::number(s.streak);
}

bool OmissionGrid::isHit(int row, int col) const
{
    // The row and column tests come first, because they keep both indexes in range.
    return isDrawRow(row) && isFileColumn(col) && files[size_t(col - FixedColumns)].isHit(row - 1);
}

int OmissionGrid::fileId(int col) const
{
    return isFileColumn(col) ? files[size_t(col - FixedColumns)].fileId : 0;
}

int OmissionGrid::columnOf(int fileId) const
{
    for (size_t k = 0; k < files.size(); ++k) {
        if (files[k].fileId == fileId)
            return FixedColumns + int(k);
    }
    return -1;
}

bool OmissionGrid::isMarked(int col) const
{
    // Two sets are needed because a file id and a column number can be equal.
    return isFileColumn(col) ? markedFiles.count(fileId(col)) > 0
                             : markedDrawColumns.count(col) > 0;
}

void OmissionGrid::toggleMarker(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    std::set<int> &marks = isFileColumn(col) ? markedFiles : markedDrawColumns;
    const int key = isFileColumn(col) ? fileId(col) : col;
    // erase returns 0 when the key was not there, which is the case where the marker must be set.
    if (!marks.erase(key))
        marks.insert(key);
}

std::set<int> OmissionGrid::markedColumns() const
{
    // Goes by the columns shown, so a marker whose file has no column here is not reported.
    std::set<int> columns;
    for (int col = 0; col < columnCount(); ++col) {
        if (isMarked(col))
            columns.insert(col);
    }
    return columns;
}

QString OmissionGrid::lastStoredPeriod() const
{
    return draws.isEmpty() ? QString() : draws.period(draws.size() - 1);
}

QString OmissionGrid::statusText() const
{
    return draws.isEmpty() ? QString() : draws.last().period + u"  "_s + draws.last().digits;
}

void OmissionGrid::removeDeletedFile(int deleted)
{
    // Must run before the renumbering below, after which the next file would carry the deleted id.
    const int col = columnOf(deleted);
    if (col >= 0)
        files.erase(files.begin() + (col - FixedColumns));
    // Deleting file 5 turns columns 4, 5, 6, 7 into 4, 5, 6, with headers to match.
    for (OmissionColumn &c : files) {
        if (c.fileId > deleted) {
            --c.fileId;
            c.header = QString::number(c.fileId);
        }
    }
    // Built anew because the keys of a set cannot be changed in place. Deleting 5 turns markers 3,
    // 5, 7 into 3, 6.
    std::set<int> kept;
    for (int id : markedFiles) {
        if (id != deleted)
            kept.insert(id > deleted ? id - 1 : id);
    }
    markedFiles = std::move(kept);
    if (range.high >= deleted)
        --range.high;
}

bool OmissionGrid::takeAddedFile(int added)
{
    // A range ending at 20 takes in file 21 and no other. Only the range changes here; the columns
    // do not.
    if (range.high != added - 1)
        return false;
    range.high = added;
    return true;
}
