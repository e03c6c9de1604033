#include "GridBuilder.h"

using namespace Qt::StringLiterals;

namespace GridBuilder {

QString noDrawsMessage()
{
    return u"数据库中没有开奖数据。"_s;
}

Result<QList<Draw>> loadDraws(const Database &db, DrawCount count)
{
    auto draws = db.recentWindow(count.value);
    if (draws && draws->isEmpty())
        return Result<QList<Draw>>::failure(noDrawsMessage(), ErrorCode::OutOfRange);
    return draws;
}

std::vector<OmissionColumn> fileColumns(const QList<Draw> &draws, const QList<NumberFile> &files,
                                        PositionPair pair)
{
    const std::vector<qint16> codes = twoCodes(draws, pair);
    std::vector<OmissionColumn> columns;
    columns.reserve(size_t(files.size()));
    for (const NumberFile &file : files) {
        OmissionColumn c = OmissionColumn::compute(codes, CodeSet::fromText(file.haoma));
        c.fileId = file.id;
        c.header = QString::number(file.id);
        columns.push_back(std::move(c));
    }
    return columns;
}

Result<std::vector<OmissionColumn>> fileColumns(const Database &db, const QList<Draw> &draws,
                                                const FileRangeRequest &range)
{
    const auto files = db.fileRange(range.low, range.high);
    if (!files)
        return Result<std::vector<OmissionColumn>>::failure(files);
    return fileColumns(draws, *files, range.pair);
}

Result<OmissionGrid> fullBuild(const Database &db, DrawCount count)
{
    auto draws = loadDraws(db, count);
    if (!draws)
        return Result<OmissionGrid>::failure(draws);
    auto files = db.allFiles();
    if (!files)
        return Result<OmissionGrid>::failure(files);
    OmissionGrid grid;
    grid.draws = *draws;
    // Files copied from an old installation may have gaps: the range ends at the largest number.
    grid.range = FileRangeRequest{1, files->isEmpty() ? 0 : files->back().id, PositionPair{4, 5}};
    grid.files = fileColumns(grid.draws, *files, grid.range.pair);
    return grid;
}

Result<OmissionGrid> rebuild(const Database &db, DrawCount count, const FileRangeRequest &range,
                             const std::set<int> &markedFiles)
{
    auto draws = loadDraws(db, count);
    if (!draws)
        return Result<OmissionGrid>::failure(draws);
    auto columns = fileColumns(db, *draws, range);
    if (!columns)
        return Result<OmissionGrid>::failure(columns);
    OmissionGrid grid;
    grid.draws = *draws;
    grid.range = range;
    grid.files = std::move(columns.value());
    for (int id : markedFiles) {
        if (grid.columnOf(id) >= 0)
            grid.markedFiles.insert(id);
    }
    return grid;
}

} // namespace GridBuilder
