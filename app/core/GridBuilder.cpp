#include "GridBuilder.h"

#include "DrawReader.h"
#include "FileColumns.h"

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

QString noDrawsMessage()
{
    return u"数据库中没有开奖数据。"_s;
}

Result<DrawRows> loadDraws(const Database &db, qint64 drawCount)
{
    auto draws = DrawReader(db).recentRows(drawCount);
    if (draws && draws->isEmpty())
        return Result<DrawRows>::failure(noDrawsMessage());
    return draws;
}

Result<DrawRows> loadDraws(const Database &db, const QString &drawCountText)
{
    const auto count = drawCount(drawCountText);
    if (!count)
        return Result<DrawRows>::failure(count.error());
    return loadDraws(db, *count);
}

std::vector<OmissionColumn> fileColumns(const DrawRows &draws, const QList<NumberFile> &files,
                                        PositionPair pair)
{
    std::vector<CodeSet> codes;
    for (const NumberFile &file : files)
        codes.push_back(CodeSet::fromText(file.haoma));
    std::vector<OmissionColumn> columns = buildColumns(twoCodes(draws, pair), codes);
    for (qsizetype k = 0; k < files.size(); ++k) {
        columns[size_t(k)].fileId = files[k].id;
        columns[size_t(k)].header = QString::number(files[k].id);
    }
    return columns;
}

Result<std::vector<OmissionColumn>> fileColumns(const Database &db, const DrawRows &draws,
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
    grid.draws = std::move(*draws);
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
    grid.draws = std::move(*draws);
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
