#include "GridBuilder.h"

#include "Cores.h"
#include "DrawReader.h"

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

namespace {

// Files go to the cores in small groups, each group built block by block.
constexpr qsizetype GroupSize = 16;

// Per file one word operation for each of up to 51 code rows, then the figures.
qint64 buildCost(const CodeIndex &index, qsizetype files)
{
    return qint64(index.words()) * 64 * files;
}

// Runs build(first, codes) for each group of files on the cores; codes[j] is file first + j.
void eachGroup(const CodeIndex &index, const QList<NumberFile> &files,
               const std::function<void(qsizetype, const std::vector<CodeSet> &)> &build)
{
    const qsizetype groups = (files.size() + GroupSize - 1) / GroupSize;
    forEachOnCores(groups, buildCost(index, files.size()), [&](qsizetype g) {
        std::vector<CodeSet> codes;
        for (qsizetype k = g * GroupSize; k < std::min(files.size(), (g + 1) * GroupSize); ++k)
            codes.push_back(CodeSet::fromText(files[k].haoma));
        build(g * GroupSize, codes);
    });
}

} // namespace

std::vector<OmissionColumn> fileColumns(const DrawRows &draws, const QList<NumberFile> &files,
                                        PositionPair pair)
{
    const CodeIndex index(twoCodes(draws, pair));
    std::vector<OmissionColumn> columns(size_t(files.size()));
    eachGroup(index, files, [&](qsizetype first, const std::vector<CodeSet> &codes) {
        std::vector<quint64 *> out;
        for (size_t j = 0; j < codes.size(); ++j) {
            OmissionColumn &c = columns[size_t(first) + j];
            c.hits.resize(size_t(index.bufferWords()));
            out.push_back(c.hits.data());
        }
        index.hits(codes, out);
        for (size_t j = 0; j < codes.size(); ++j) {
            OmissionColumn &c = columns[size_t(first) + j];
            const NumberFile &file = files[first + qsizetype(j)];
            c.stats = FileStatistics::measure(out[j], index.draws(), qint32(codes[j].count()));
            c.fileId = file.id;
            c.header = QString::number(file.id);
        }
    });
    return columns;
}

std::vector<FileStatistics> fileStatistics(const DrawRows &draws, const QList<NumberFile> &files,
                                           PositionPair pair)
{
    const CodeIndex index(twoCodes(draws, pair));
    std::vector<FileStatistics> figures(size_t(files.size()));
    eachGroup(index, files, [&](qsizetype first, const std::vector<CodeSet> &codes) {
        thread_local HitWords scratch; // kept by each core from group to group
        scratch.resize(codes.size() * size_t(index.bufferWords()));
        std::vector<quint64 *> out;
        for (size_t j = 0; j < codes.size(); ++j)
            out.push_back(scratch.data() + j * size_t(index.bufferWords()));
        index.hits(codes, out);
        for (size_t j = 0; j < codes.size(); ++j)
            figures[size_t(first) + j] =
                FileStatistics::measure(out[j], index.draws(), qint32(codes[j].count()));
    });
    return figures;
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
        return Result<OmissionGrid>::failure(u"数据库中没有号码文件。"_s);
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
        return Result<OmissionGrid>::failure(
            u"第 %1 到 %2 组之间没有号码文件。"_s.arg(range->low).arg(range->high));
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
