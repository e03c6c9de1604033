// The command line's work: --report's row writer beside a plain one, and --summary and --report
// as whole programs (start, read, compute, print): --summary beside a plain program doing the same
// in a process of its own, both timed from outside; each beside the same on a one-draw
// installation.
#include "app/core/CommandSelection.h"
#include "app/core/GridReport.h"
#include "bench/BenchData.h"
#include "bench/ProgramCost.h"
#include "bench/RatioReporter.h"
#include "storage/DrawReader.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>

namespace {

// --report as the program runs it, into a device that keeps nothing.
void reportWriter(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    CommandSelection selection;
    selection.draws = state.range(0);
    BenchData::NullDevice out;
    for (auto _ : state) {
        if (!writeReport(db, selection, out, TableWriter::Format::Tsv))
            state.SkipWithError("report failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Writes v in decimal at p; gives the end.
char *decimal(char *p, quint32 v)
{
    // Ten digits hold the largest quint32, 4294967295.
    char digits[10];
    int k = 0;
    // The body runs before the test, so 0 still gives one digit. Digits come out lowest first, 305
    // as 5, 0, 3, and the second loop writes them back in reverse.
    do {
        digits[k++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (k)
        *p++ = digits[--k];
    return p;
}

// A plain row writer: the same read and the same text, counters and digits straight into a
// buffer through a local pointer, nothing else.
void plainRowWriter(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    const QList<NumberFile> files = *db.allFiles();
    const size_t n = size_t(files.size());
    // One row of n flags per code, so a draw's hits for all files lie side by side. The loop below
    // fills codes under NoCode only; the extra row at NoCode stays zero and counts as a miss in
    // every file.
    std::vector<quint8> inFile((NoCode + 1) * n);
    for (size_t f = 0; f < n; ++f) {
        const CodeSet codes = CodeSet::fromText(files[qsizetype(f)].haoma);
        for (int c = 0; c < NoCode; ++c)
            inFile[size_t(c) * n + f] = codes.contains(c);
    }
    BenchData::NullDevice out;
    // The buffer is flushed only after a whole row, so up to 64 KiB may be pending when a row
    // starts. The rest is room for that row: a file's cell takes at most 11 bytes, a tab and ten
    // digits, within the 16 allowed, and 64 are left for the period, the digits and the line end.
    std::vector<char> buffer((1 << 16) + 16 * n + 64);
    for (auto _ : state) {
        // Made anew in each iteration, so every pass counts from zero.
        std::vector<qint32> running(n), largest(n);
        char *end = buffer.data();
        // `end` is captured by reference and carries the write position from row to row; the row
        // itself is written through the local `p`.
        DrawReader(db).eachRecent(state.range(0), [&](const DrawRowView &row) {
            char *p = std::copy(row.period.begin(), row.period.end(), end);
            for (QByteArrayView d : row.digits) {
                *p++ = '\t';
                p = std::copy(d.begin(), d.end(), p);
            }
            // The draw's code times n is the start of its row of flags in inFile.
            const quint8 *hits = inFile.data() + twoCode(digitsOf(row), {4, 5}) * n;
            qint32 *r = running.data();
            qint32 *l = largest.data();
            for (size_t f = 0; f < n; ++f) {
                *p++ = '\t';
                // Counts without a branch: a miss (0) makes the mask -1 and keeps the sum, a hit
                // (1) makes it 0. A count of 4 becomes 5 on a miss and 0 on a hit.
                r[f] = (r[f] + 1) & (qint32(hits[f]) - 1);
                l[f] = std::max(l[f], r[f]);
                // A hit prints the three UTF-8 bytes of 中, a miss the draws counted since the last
                // hit.
                p = hits[f] ? std::copy_n("\xE4\xB8\xAD", 3, p) : decimal(p, quint32(r[f]));
            }
            *p++ = '\n';
            if (p - buffer.data() > (1 << 16)) {
                out.write(buffer.data(), p - buffer.data());
                p = buffer.data();
            }
            end = p;
            return true;
        });
        // Writes what the last flush left behind.
        out.write(buffer.data(), end - buffer.data());
        // The largest counts are never printed; without this the compiler could drop the work of
        // keeping them.
        benchmark::DoNotOptimize(largest.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

const QString qivTesk = QStringLiteral(QIVTESK_BIN "/Qiv-Tesk");

QStringList commandLine(const QString &home, const char *command, qint64 draws)
{
    return {u"--home"_qs, home, QString::fromLatin1(command), u"--draws"_qs,
            QString::number(draws)};
}

void summaryProgram(benchmark::State &state)
{
    const QString home = BenchData::home(state.range(0), int(state.range(1)));
    timeProgram(state, qivTesk, commandLine(home, "--summary", state.range(0)));
}
// The plain program, once its lines are found to be those of --summary.
void summaryReference(benchmark::State &state)
{
    const QString home = BenchData::home(state.range(0), int(state.range(1)));
    const QStringList arguments{Database(home).path(), QString::number(state.range(0))};
    const QByteArray ours = outputOf(qivTesk, commandLine(home, "--summary", state.range(0)));
    const QByteArray plain = outputOf(QStringLiteral(SUMMARY_REFERENCE), arguments);
    // Two failed runs could both print nothing and so compare equal, hence the separate test for
    // empty output.
    if (ours.isEmpty() || ours != plain) {
        state.SkipWithError("the reference does not print what --summary prints");
        return;
    }
    timeProgram(state, QStringLiteral(SUMMARY_REFERENCE), arguments);
}
void reportProgram(benchmark::State &state)
{
    const QString home = BenchData::home(state.range(0), int(state.range(1)));
    timeProgram(state, qivTesk, commandLine(home, "--report", state.range(0)));
}

BENCHMARK(reportWriter)
    ->Args({20000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(plainRowWriter)
    ->Args({20000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(summaryProgram)
    ->Args({100000, 1000})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(summaryReference)
    ->Args({100000, 1000})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// One iteration, so the library does not repeat the run over the whole history to gather time.
BENCHMARK(reportProgram)
    ->Args({407622, 1000})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each name must match a case's function and arguments exactly, since a pair without figures
    // is left out of the table silently. The last two set a program against itself on one draw, so
    // the difference is the memory that the larger history adds.
    RatioReporter reporter({
        {"reportWriter/20000/1000", "plainRowWriter/20000/1000"},
        {"summaryProgram/100000/1000", "summaryReference/100000/1000"},
        {"summaryProgram/1/1", "summaryReference/1/1"},
        {"summaryProgram/100000/1000", "summaryReference/100000/1000", true},
        {"summaryProgram/1/1", "summaryReference/1/1", true},
        {"summaryProgram/100000/1000", "summaryProgram/1/1", true},
        {"reportProgram/407622/1000", "reportProgram/1/1", true},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.exitCode();
}
