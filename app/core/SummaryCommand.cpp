/*
 * Writes one row of figures for each selected number file, computed over the newest draws.
 * recentCodes() reduces the draws to codes, summaryLines() computes and sorts the rows, and
 * runSummary() writes them.
 */
#include "app/core/SummaryCommand.h"

#include "app/core/FileColumns.h"
#include "app/core/GridBuilder.h"
#include "app/core/GridTables.h"
#include "app/core/TableWriter.h"
#include "storage/DrawReader.h"

using namespace Qt::StringLiterals;

namespace {

// The two-codes of the newest draws at the pair, oldest first: a byte a draw.
Result<std::vector<quint8>> recentCodes(const Database &db, const CommandSelection &selection)
{
    std::vector<quint8> codes;
    const Status read = DrawReader(db).eachRecent(selection.draws, [&](const DrawRowView &row) {
        codes.push_back(twoCode(digitsOf(row), selection.pair));
        return true;
    });
    if (!read)
        return Result<std::vector<quint8>>::failure(read);
    // A successful read without draws is a failure too, so no figures are computed over nothing.
    if (codes.empty())
        return Result<std::vector<quint8>>::failure(GridBuilder::noDraws());
    return codes;
}

Result<std::vector<FileFigures>> summaryLines(const CommandLine &options)
{
    using R = Result<std::vector<FileFigures>>;
    const Database db(options.home);
    if (Status s = db.ensure(); !s)
        return R::failure(s);
    const CommandSelection &selection = options.selection;
    const auto codes = recentCodes(db, selection);
    if (!codes)
        return R::failure(codes);
    const auto files = selection.files(db);
    if (!files)
        return R::failure(files);
    std::vector<CodeSet> sets;
    // The sets keep the order of the files, because the figures are matched to them by index.
    for (const NumberFile &f : *files)
        sets.push_back(CodeSet::fromText(f.haoma));
    const std::vector<FileStatistics> figures = buildStatistics(*codes, sets);
    std::vector<FileFigures> lines;
    // The id is attached before sorting, which would break the match by index.
    for (qsizetype k = 0; k < files->size(); ++k)
        lines.push_back({(*files)[k].id, figures[size_t(k)]});
    FileOrder::sort(lines, options.sort);
    return lines;
}

} // namespace

Status runSummary(const CommandLine &options, QIODevice &out)
{
    const auto lines = summaryLines(options);
    if (!lines)
        return Status::failure(lines);
    // Created only after the lines are ready: for CSV the constructor buffers a byte-order mark,
    // which the destructor would write out even on an early return.
    TableWriter w(out, options.format);
    GridTables::writeFiguresHeader(w);
    for (const FileFigures &l : *lines)
        GridTables::writeFigures(w, l.fileId, l.figures);
    // Reports a write refused at any point; the destructor's flush has no way to.
    return w.finish();
}
