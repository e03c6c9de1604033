#include "GridBuilder.h"

using namespace Qt::StringLiterals;

namespace GridBuilder {

Result<qint64> wholeNumber(const QString &text, const QString &what)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return Result<qint64>::failure(u"%1必须是整数，现在是“%2”。"_s.arg(what, text.trimmed()));
    return n;
}

Result<qint64> drawCount(const QString &text)
{
    auto count = wholeNumber(text, u"最近开奖期数"_s);
    if (count && *count <= 0)
        return Result<qint64>::failure(u"最近开奖期数必须大于0。"_s);
    return count;
}

Result<FileRangeRequest> fileRangeRequest(const QString &lowText, const QString &highText,
                                          const QString &pairText)
{
    using R = Result<FileRangeRequest>;
    const auto low = wholeNumber(lowText, u"起始文件号"_s);
    if (!low)
        return R::failure(low.error());
    const auto high = wholeNumber(highText, u"结束文件号"_s);
    if (!high)
        return R::failure(high.error());
    const auto pair = PositionPair::parse(pairText);
    if (!pair)
        return R::failure(u"参考位置“%1”无效。"_s.arg(pairText));
    return FileRangeRequest{*low, *high, *pair};
}

Result<QList<Draw>> loadDraws(const Database &db, qint64 drawCount)
{
    auto draws = db.recentWindow(drawCount);
    if (draws && draws->isEmpty())
        return Result<QList<Draw>>::failure(u"数据库中没有开奖数据。"_s);
    return draws;
}

Result<QList<Draw>> loadDraws(const Database &db, const QString &drawCountText)
{
    const auto count = drawCount(drawCountText);
    if (!count)
        return Result<QList<Draw>>::failure(count.error());
    return loadDraws(db, *count);
}

std::vector<OmissionColumn> fileColumns(const QList<Draw> &draws, const QList<NumberFile> &files,
                                        PositionPair pair)
{
    const std::vector<qint16> codes = twoCodes(draws, pair);
    std::vector<OmissionColumn> columns;
    columns.reserve(size_t(files.size()));
    for (const NumberFile &file : files) {
        OmissionColumn c = OmissionColumn::compute(codes, CodeSet::fromText(file.haoma));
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
        return Result<std::vector<OmissionColumn>>::failure(files.error());
    return fileColumns(draws, *files, range.pair);
}

Result<OmissionGrid> fullBuild(const Database &db, qint64 drawCount)
{
    auto draws = loadDraws(db, drawCount);
    if (!draws)
        return Result<OmissionGrid>::failure(draws.error());
    auto files = db.allFiles();
    if (!files)
        return Result<OmissionGrid>::failure(files.error());
    OmissionGrid grid;
    grid.draws = *draws;
    // Files copied from an old installation may have gaps: the range ends at the largest number.
    grid.range = FileRangeRequest{1, files->isEmpty() ? 0 : files->back().id, PositionPair{4, 5}};
    grid.files = fileColumns(grid.draws, *files, grid.range.pair);
    return grid;
}

Result<OmissionGrid> fullBuild(const Database &db, const QString &drawCountText)
{
    const auto count = drawCount(drawCountText);
    if (!count)
        return Result<OmissionGrid>::failure(count.error());
    return fullBuild(db, *count);
}

Result<OmissionGrid> rebuild(const Database &db, qint64 drawCount, const FileRangeRequest &range,
                             const std::set<int> &markersBefore)
{
    auto draws = loadDraws(db, drawCount);
    if (!draws)
        return Result<OmissionGrid>::failure(draws.error());
    auto columns = fileColumns(db, *draws, range);
    if (!columns)
        return Result<OmissionGrid>::failure(columns.error());
    OmissionGrid grid;
    grid.draws = *draws;
    grid.range = range;
    grid.files = std::move(columns.value());
    for (int col : markersBefore) {
        if (grid.isFileColumn(col))
            grid.markers.insert(col);
    }
    return grid;
}

Result<OmissionGrid> rebuild(const Database &db, const QString &drawCountText,
                             const QString &lowText, const QString &highText,
                             const QString &pairText, const std::set<int> &markersBefore)
{
    const auto range = fileRangeRequest(lowText, highText, pairText);
    if (!range)
        return Result<OmissionGrid>::failure(range.error());
    const auto count = drawCount(drawCountText);
    if (!count)
        return Result<OmissionGrid>::failure(count.error());
    return rebuild(db, *count, *range, markersBefore);
}

} // namespace GridBuilder
