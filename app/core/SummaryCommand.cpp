#include "SummaryCommand.h"

#include "CommandSelection.h"
#include "DrawReader.h"
#include "FileColumns.h"
#include "GridBuilder.h"
#include "GridTables.h"
#include "TableWriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<SummaryOrder::Key> SummaryOrder::named(QStringView name)
{
    static const std::pair<QStringView, Key> names[] = {
        {u"file", File}, {u"current", Current}, {u"largest", Largest},
        {u"hits", Hits}, {u"streak", Streak},
    };
    for (const auto &[text, key] : names) {
        if (name == text)
            return key;
    }
    return std::nullopt;
}

void sortSummary(std::vector<SummaryLine> &lines, SummaryOrder::Key key)
{
    auto figure = [key](const SummaryLine &l) -> qint64 {
        switch (key) {
        case SummaryOrder::Current:
            return l.figures.current;
        case SummaryOrder::Largest:
            return l.figures.largest;
        case SummaryOrder::Hits:
            return l.figures.hits;
        case SummaryOrder::Streak:
            return l.figures.streak;
        case SummaryOrder::File:
            break;
        }
        return 0;
    };
    std::sort(lines.begin(), lines.end(), [&](const SummaryLine &a, const SummaryLine &b) {
        if (figure(a) != figure(b))
            return figure(a) > figure(b);
        return a.fileId < b.fileId;
    });
}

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
        return Result<std::vector<quint8>>::failure(read.error());
    if (codes.empty())
        return Result<std::vector<quint8>>::failure(GridBuilder::noDrawsMessage());
    return codes;
}

Result<std::vector<SummaryLine>> summaryLines(const CommandLine &options)
{
    using R = Result<std::vector<SummaryLine>>;
    const Database db(options.home);
    if (Status s = db.ensure(); !s)
        return R::failure(s.error());
    const auto selection = CommandSelection::fromOptions(options);
    if (!selection)
        return R::failure(selection.error());
    const auto codes = recentCodes(db, *selection);
    if (!codes)
        return R::failure(codes.error());
    const auto files = selection->files(db);
    if (!files)
        return R::failure(files.error());
    std::vector<CodeSet> sets;
    for (const NumberFile &f : *files)
        sets.push_back(CodeSet::fromText(f.haoma));
    const std::vector<FileStatistics> figures = buildStatistics(*codes, sets);
    std::vector<SummaryLine> lines;
    for (qsizetype k = 0; k < files->size(); ++k)
        lines.push_back({(*files)[k].id, figures[size_t(k)]});
    sortSummary(lines, SummaryOrder::named(options.sort.value_or(u"file"_s)).value());
    return lines;
}

} // namespace

int runSummary(const CommandLine &options, QIODevice &out, QString *error)
{
    const auto lines = summaryLines(options);
    if (!lines) {
        *error = lines.error();
        return 2;
    }
    TableWriter w(out, TableWriter::formatNamed(options.format.value_or(u"tsv"_s)).value());
    GridTables::writeFiguresHeader(w);
    for (const SummaryLine &l : *lines)
        GridTables::writeFigures(w, l.fileId, l.figures);
    if (!w.flush()) {
        *error = TableWriter::failedMessage();
        return 2;
    }
    return 0;
}
