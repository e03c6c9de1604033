#include "GridAnalysis.h"

#include "ColumnFigures.h"

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace GridAnalysis {

namespace {

struct OrderName
{
    FileOrder order;
    QStringView name;
};
constexpr OrderName orderNames[] = {{FileOrder::File, u"file"},
                                    {FileOrder::Current, u"current"},
                                    {FileOrder::Largest, u"largest"},
                                    {FileOrder::Hits, u"hits"}};

qint32 figureFor(const ColumnFigures &f, FileOrder order)
{
    switch (order) {
    case FileOrder::Current:
        return f.current;
    case FileOrder::Largest:
        return f.largest;
    case FileOrder::Hits:
        return f.hits;
    case FileOrder::File:
        break;
    }
    return 0;
}

} // namespace

std::optional<FileOrder> fileOrderNamed(QStringView name)
{
    for (const OrderName &n : orderNames) {
        if (name.trimmed().compare(n.name, Qt::CaseInsensitive) == 0)
            return n.order;
    }
    return std::nullopt;
}

QString fileOrderName(FileOrder order)
{
    for (const OrderName &n : orderNames) {
        if (n.order == order)
            return n.name.toString();
    }
    return {};
}

std::vector<int> orderedFileColumns(const OmissionGrid &grid, FileOrder order)
{
    struct Key
    {
        qint32 figure;
        qint64 file;
        int column;
    };
    std::vector<Key> keys;
    for (int col = OmissionGrid::FixedColumns; col < grid.columnCount(); ++col) {
        const OmissionColumn &c = grid.files[size_t(col - OmissionGrid::FixedColumns)];
        const qint32 figure = order == FileOrder::File ? 0 : figureFor(ColumnFigures::of(c), order);
        keys.push_back({figure, c.header.toLongLong(), col});
    }
    // Largest figure first; ties, and the file order itself, by file number.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return std::tie(b.figure, a.file) < std::tie(a.figure, b.file);
    });
    std::vector<int> columns;
    columns.reserve(keys.size());
    for (const Key &k : keys)
        columns.push_back(k.column);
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
    if (threshold <= 0 || !grid.isFileColumn(column))
        return false;
    const std::vector<qint32> &cells =
        grid.files[size_t(column - OmissionGrid::FixedColumns)].cells;
    return !cells.empty() && cells.back() >= threshold;
}

QStringList filesAtThreshold(const OmissionGrid &grid, int threshold)
{
    QStringList files;
    for (int col = OmissionGrid::FixedColumns; col < grid.columnCount(); ++col) {
        if (reachesThreshold(grid, col, threshold))
            files << grid.cellText(0, col);
    }
    return files;
}

OmissionHistory historyOf(const OmissionGrid &grid, int column)
{
    OmissionHistory history;
    if (!grid.isFileColumn(column))
        return history;
    history.omissions = grid.files[size_t(column - OmissionGrid::FixedColumns)].cells;
    qint32 before = 0;
    for (qint32 cell : history.omissions) {
        if (cell == 0)
            ++history.lengths[before];
        before = cell;
    }
    return history;
}

} // namespace GridAnalysis
