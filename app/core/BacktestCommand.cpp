/*
 * Runs a backtest for one stored number file and prints the result as a table. Whatever the
 * database, the file lookup or the draws can refuse is settled in backtestLines, before the table
 * writer exists, so an error leaves the output untouched. The two table helpers share one column
 * order: writeLine must emit its cells in the order of Backtest::header().
 */
#include "app/core/BacktestCommand.h"

#include "app/core/GridBuilder.h"
#include "app/core/TableWriter.h"
#include "storage/DrawReader.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace BacktestTable {

void writeHeader(TableWriter &out)
{
    for (const QString &cell : Backtest::header())
        out.text(cell);
    out.endRow();
}

void writeLine(TableWriter &out, const BacktestLine &line)
{
    out.number(line.start);
    out.number(line.rounds());
    out.number(line.hits);
    out.number(line.failures);
    out.number(line.longestLosing);
    out.text(Backtest::moneyText(line.spentCents));
    out.text(Backtest::moneyText(line.returnedCents));
    out.text(Backtest::moneyText(line.profitCents()));
    out.text(Backtest::rateText(line));
    out.endRow();
}

} // namespace BacktestTable

namespace {

Result<std::vector<BacktestLine>> backtestLines(const CommandLine &options)
{
    using R = Result<std::vector<BacktestLine>>;
    const BacktestRequest &request = options.backtestRequest;
    const Database db(options.home);
    if (Status s = db.ensure(); !s)
        return R::failure(s);
    const auto files = db.fileRange(request.fileId, request.fileId);
    if (!files)
        return R::failure(files);
    if (files->isEmpty())
        return R::failure(u"没有第 %1 组号码文件。"_s.arg(request.fileId), ErrorCode::OutOfRange);
    const CodeSet file = CodeSet::fromText(files->first().haoma);
    std::vector<quint8> codes;
    // Without a draw count the largest qint64 stands in, so the limit cuts nothing off.
    const qint64 count = request.draws.value_or(std::numeric_limits<qint64>::max());
    const Status read = DrawReader(db).eachRecent(count, [&](const DrawRowView &row) {
        // A draw without a digit at one of the positions still adds an entry, NoCode, so codes
        // keeps one entry per draw read.
        codes.push_back(twoCode(digitsOf(row), request.pair));
        return true;
    });
    if (!read)
        return R::failure(read);
    if (codes.empty())
        return R::failure(GridBuilder::noDraws());
    // The count is of distinct codes, so a code repeated in the file's text is staked once.
    return request.backtest.run(MissRuns::fromCodes(codes, file), qint64(file.count()));
}

} // namespace

Status runBacktest(const CommandLine &options, QIODevice &out)
{
    const auto lines = backtestLines(options);
    if (!lines)
        return Status::failure(lines);
    TableWriter w(out, options.format);
    BacktestTable::writeHeader(w);
    for (const BacktestLine &line : *lines)
        BacktestTable::writeLine(w, line);
    return w.finish();
}
