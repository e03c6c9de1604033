/*
 * Reads figures out of a finished grid without changing it: the order of its file columns, the
 * files past a threshold and one column's history. Columns are passed as grid column numbers, so
 * every lookup in grid.files first takes off OmissionGrid::FixedColumns. filesAtThreshold asks
 * reachesThreshold for each column, so both agree on what counts as reached.
 */
#include "app/core/GridAnalysis.h"

#include <unordered_map>

namespace GridAnalysis {

std::optional<FileOrder::Key> windowOrderNamed(const QString &name)
{
    const auto key = FileOrder::named(name.trimmed().toLower());
    if (key == FileOrder::Streak)
        return std::nullopt;
    return key;
}

std::vector<int> orderedFileColumns(const OmissionGrid &grid, FileOrder::Key order)
{
    std::vector<FileFigures> lines;
    std::unordered_map<int, int> columnOfFile;
    lines.reserve(grid.files.size());
    for (int col = OmissionGrid::FixedColumns; col < grid.columnCount(); ++col) {
        const OmissionColumn &c = grid.files[size_t(col - OmissionGrid::FixedColumns)];
        lines.push_back({c.fileId, c.stats});
        // Sorting takes the figures out of column order, so this map leads each file number back
        // to its column.
        columnOfFile.emplace(c.fileId, col);
    }
    FileOrder::sort(lines, order);
    std::vector<int> columns;
    columns.reserve(lines.size());
    for (const FileFigures &l : lines)
        columns.push_back(columnOfFile.at(l.fileId));
    return columns;
}

int thresholdFrom(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= MaxThreshold ? n : 0;
}

bool reachesThreshold(const OmissionGrid &grid, int column, int threshold)
{
    return threshold > 0 && grid.isFileColumn(column) &&
           grid.files[size_t(column - OmissionGrid::FixedColumns)].stats.current >= threshold;
}

std::vector<int> filesAtThreshold(const OmissionGrid &grid, int threshold)
{
    std::vector<int> files;
    for (int col = OmissionGrid::FixedColumns; col < grid.columnCount(); ++col) {
        if (reachesThreshold(grid, col, threshold))
            files.push_back(grid.fileId(col));
    }
    return files;
}

OmissionHistory historyOf(const OmissionGrid &grid, int column)
{
    OmissionHistory history;
    if (!grid.isFileColumn(column))
        return history;
    history.omissions = grid.files[size_t(column - OmissionGrid::FixedColumns)].omissions();
    qint32 before = 0;
    // With cells 1, 2, 0, 0, 1 the first hit adds to lengths[2] and the second to lengths[0]. As
    // `before` starts at 0, a hit at the oldest draw counts under 0.
    for (qint32 cell : history.omissions) {
        if (cell == 0)
            ++history.lengths[before];
        before = cell;
    }
    return history;
}

} // namespace GridAnalysis
