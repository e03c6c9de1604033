/*
 * Builds omission grids in one chain: load the draws, reduce them to two-codes at a position pair,
 * then count each number file's column over those codes. fullBuild takes every stored file at
 * positions 4 and 5, rebuild a range at its own pair, and both return a grid only once all their
 * reads have succeeded. The fileColumns overloads lead down to the one that calls buildColumns.
 * The writable handle of the hit words comes back through `block` and goes into the grid's
 * HitWordsRight.
 */
#include "app/core/GridBuilder.h"

#include "app/core/FileColumns.h"
#include "storage/DrawReader.h"

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace GridBuilder {

QString noDrawsMessage()
{
    return u"数据库中没有开奖数据。"_s;
}

Status noDraws()
{
    return Status::failure(noDrawsMessage(), ErrorCode::NoDraws);
}

Result<DrawRows> loadDraws(const Database &db, DrawCount count)
{
    auto draws = DrawReader(db).recentRows(count.value);
    // A read that succeeds with no rows becomes a failure here, so fullBuild and rebuild go on
    // with at least one draw.
    if (draws && draws->isEmpty())
        return Result<DrawRows>::failure(noDraws());
    return draws;
}

std::vector<OmissionColumn> fileColumns(const DrawRows &draws, const QList<NumberFile> &files,
                                        PositionPair pair)
{
    return fileColumns(twoCodes(draws, pair), files);
}

std::vector<OmissionColumn> fileColumns(const std::vector<quint8> &drawCodes,
                                        const QList<NumberFile> &files,
                                        std::shared_ptr<quint64[]> *block)
{
    std::vector<CodeSet> codes;
    for (const NumberFile &file : files)
        codes.push_back(CodeSet::fromText(file.haoma));
    // Column k belongs to files[k]: the code sets go in file order, and the loop below puts the
    // ids on by the same index.
    std::vector<OmissionColumn> columns = buildColumns(drawCodes, codes, block);
    for (qsizetype k = 0; k < files.size(); ++k) {
        columns[size_t(k)].fileId = files[k].id;
        columns[size_t(k)].header = QString::number(files[k].id);
    }
    return columns;
}

Result<std::vector<OmissionColumn>> fileColumns(const Database &db, const DrawRows &draws,
                                                const FileRangeRequest &range)
{
    return fileColumns(db, twoCodes(draws, range.pair), range);
}

Result<std::vector<OmissionColumn>>
fileColumns(const Database &db, const std::vector<quint8> &codes, const FileRangeRequest &range,
            const std::vector<OmissionColumn> &built, std::shared_ptr<quint64[]> *block)
{
    const auto files = db.fileRange(range.low, range.high);
    if (!files)
        return Result<std::vector<OmissionColumn>>::failure(files);
    std::unordered_map<int, const OmissionColumn *> shown;
    for (const OmissionColumn &c : built) {
        // A column over another number of draws is not reused and its file is counted again. Equal
        // size does not prove equal draws or pair: the caller must pass columns over the same
        // codes.
        if (qsizetype(c.drawCount()) == qsizetype(codes.size()))
            shown.emplace(c.fileId, &c);
    }
    QList<NumberFile> missing;
    for (const NumberFile &file : *files) {
        if (!shown.count(file.id))
            missing.append(file);
    }
    // The handle is asked for only when nothing is reused; otherwise some columns still share the
    // words of `built`, and `block` is left as it was.
    std::vector<OmissionColumn> fresh =
        fileColumns(codes, missing, missing.size() == files->size() ? block : nullptr);
    std::vector<OmissionColumn> columns;
    columns.reserve(size_t(files->size()));
    size_t next = 0;
    for (const NumberFile &file : *files) {
        const auto it = shown.find(file.id);
        // `fresh` keeps the order of the files: with files 3, 4, 5 and 4 already shown it holds 3
        // and 5, and `next` steps from 0 to 1.
        columns.push_back(it != shown.end() ? *it->second : std::move(fresh[next++]));
    }
    return columns;
}

Result<OmissionGrid> fullBuild(const Database &db, DrawCount count)
{
    auto draws = loadDraws(db, count);
    if (!draws)
        return Result<OmissionGrid>::failure(draws);
    auto grid = fullColumns(db, twoCodes(*draws, PositionPair{4, 5}));
    // The draws move into the grid only now, after their two-codes were taken from them.
    if (grid)
        grid->draws = std::move(*draws);
    return grid;
}

Result<OmissionGrid> fullColumns(const Database &db, const std::vector<quint8> &codes)
{
    auto files = db.allFiles();
    if (!files)
        return Result<OmissionGrid>::failure(files);
    OmissionGrid grid;
    // Files copied from an old installation may have gaps: the range ends at the largest number.
    grid.range = FileRangeRequest{1, files->isEmpty() ? 0 : files->back().id, PositionPair{4, 5}};
    std::shared_ptr<quint64[]> block;
    grid.files = fileColumns(codes, *files, &block);
    grid.hitWords = HitWordsRight(std::move(block));
    return grid;
}

Result<OmissionGrid> rebuild(const Database &db, DrawCount count, const FileRangeRequest &range,
                             const std::set<int> &markedFiles)
{
    auto draws = loadDraws(db, count);
    if (!draws)
        return Result<OmissionGrid>::failure(draws);
    std::shared_ptr<quint64[]> block;
    auto columns = fileColumns(db, twoCodes(*draws, range.pair), range, {}, &block);
    if (!columns)
        return Result<OmissionGrid>::failure(columns);
    OmissionGrid grid;
    grid.draws = std::move(*draws);
    grid.range = range;
    grid.files = std::move(columns.value());
    grid.hitWords = HitWordsRight(std::move(block));
    // A marked file without a column in the new grid loses its star.
    for (int id : markedFiles) {
        if (grid.columnOf(id) >= 0)
            grid.markedFiles.insert(id);
    }
    return grid;
}

} // namespace GridBuilder
