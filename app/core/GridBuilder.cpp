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

Result<qint64> drawCount(const QString &drawCountText)
{
    auto count = wholeNumber(drawCountText, u"最近开奖期数"_s);
    if (count && *count <= 0)
        return Result<qint64>::failure(u"最近开奖期数必须大于0。"_s);
    return count;
}

QString noDrawsMessage()
{
    return u"数据库中没有开奖数据。"_s;
}

QString noFilesMessage()
{
    return u"数据库中没有号码文件。"_s;
}

QString noFilesInRangeMessage(qint64 low, qint64 high)
{
    return u"第 %1 到 %2 组之间没有号码文件。"_s.arg(low).arg(high);
}

Result<DrawRows> loadDraws(const Database &db, const QString &drawCountText)
{
    const auto count = drawCount(drawCountText);
    if (!count)
        return Result<DrawRows>::failure(count.error());
    auto draws = DrawReader(db).recentRows(*count);
    if (draws && draws->isEmpty())
        return Result<DrawRows>::failure(noDrawsMessage());
    return draws;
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

Result<OmissionGrid> fullBuild(const Database &db, const QString &drawCountText)
{
    auto draws = loadDraws(db, drawCountText);
    if (!draws)
        return Result<OmissionGrid>::failure(draws.error());
    auto files = db.allFiles();
    if (!files)
        return Result<OmissionGrid>::failure(files.error());
    if (files->isEmpty())
        return Result<OmissionGrid>::failure(noFilesMessage());
    OmissionGrid grid;
    grid.draws = std::move(*draws);
    grid.files = fileColumns(grid.draws, *files, PositionPair{4, 5});
    return grid;
}

Result<OmissionGrid> rebuild(const Database &db, const QString &drawCountText,
                             const QString &lowText, const QString &highText,
                             const QString &pairText, const std::set<int> &markersBefore)
{
    const auto range = fileRangeRequest(lowText, highText, pairText);
    if (!range)
        return Result<OmissionGrid>::failure(range.error());
    auto draws = loadDraws(db, drawCountText);
    if (!draws)
        return Result<OmissionGrid>::failure(draws.error());
    auto files = db.fileRange(range->low, range->high);
    if (!files)
        return Result<OmissionGrid>::failure(files.error());
    if (files->isEmpty())
        return Result<OmissionGrid>::failure(noFilesInRangeMessage(range->low, range->high));
    OmissionGrid grid;
    grid.draws = std::move(*draws);
    grid.files = fileColumns(grid.draws, *files, range->pair);
    for (int col : markersBefore) {
        if (grid.isFileColumn(col))
            grid.markers.insert(col);
    }
    return grid;
}

} // namespace GridBuilder
