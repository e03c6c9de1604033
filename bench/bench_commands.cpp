// The command line's work: --report's row writer beside a plain one, and --summary and --report
// as whole programs (start, read, compute, print): --summary beside a plain program doing the same
// in a process of its own, both timed from outside; each beside the same on a one-draw
// installation.
#include "BenchData.h"
#include "CommandSelection.h"
#include "DrawReader.h"
#include "GridReport.h"
#include "RatioReporter.h"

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
    char digits[10];
    int k = 0;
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
    std::vector<quint8> inFile((NoCode + 1) * n);
    for (size_t f = 0; f < n; ++f) {
        const CodeSet codes = CodeSet::fromText(files[qsizetype(f)].haoma);
        for (int c = 0; c < NoCode; ++c)
            inFile[size_t(c) * n + f] = codes.contains(c);
    }
    BenchData::NullDevice out;
    std::vector<char> buffer((1 << 16) + 16 * n + 64);
    for (auto _ : state) {
        std::vector<qint32> running(n), largest(n);
        char *end = buffer.data();
        DrawReader(db).eachRecent(state.range(0), [&](const DrawRowView &row) {
            char *p = std::copy(row.period.begin(), row.period.end(), end);
            for (QByteArrayView d : row.digits) {
                *p++ = '\t';
                p = std::copy(d.begin(), d.end(), p);
            }
            const quint8 *hits = inFile.data() + twoCode(digitsOf(row), {4, 5}) * n;
            qint32 *r = running.data();
            qint32 *l = largest.data();
            for (size_t f = 0; f < n; ++f) {
                *p++ = '\t';
                r[f] = (r[f] + 1) & (qint32(hits[f]) - 1);
                l[f] = std::max(l[f], r[f]);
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
        out.write(buffer.data(), end - buffer.data());
        benchmark::DoNotOptimize(largest.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

struct ProgramCost
{
    double wallSeconds = 0;
    double cpuMs = 0;
    double peakMb = 0;
    int status = -1;
};

// Runs a program with its output thrown away, through bench_measured_run; its wall time, CPU
// time and peak memory.
ProgramCost runProgram(const QByteArray &program, const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral(MEASURED_RUN),
              QStringList{QString::fromLocal8Bit(program)} + arguments);
    ProgramCost cost;
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return cost;
    const QList<QByteArray> figures = run.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4)
        return cost;
    cost.wallSeconds = figures[0].toDouble() / 1e9;
    cost.cpuMs = figures[1].toDouble() / 1e3;
    cost.peakMb = figures[2].toDouble() / 1024;
    cost.status = figures[3].toInt();
    return cost;
}

const QByteArray qivTesk = QByteArrayLiteral(QIVTESK_BIN "/Qiv-Tesk");

QStringList commandLine(const QString &home, const char *command, qint64 draws)
{
    return {u"--home"_qs, home, QString::fromLatin1(command), u"--draws"_qs,
            QString::number(draws)};
}

// What a program prints on standard output, or a null array when it failed.
QByteArray outputOf(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Each iteration one run of the program, timed from outside.
void timeProgram(benchmark::State &state, const QByteArray &program, const QStringList &arguments)
{
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const ProgramCost cost = runProgram(program, arguments);
        if (cost.status != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(cost.wallSeconds);
        cpu += cost.cpuMs;
        peak = std::max(peak, cost.peakMb);
    }
    if (state.error_occurred())
        return;
    state.counters["child_cpu_ms"] = cpu / double(state.iterations());
    state.counters["peak_MB"] = peak;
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
    const QByteArray ours =
        outputOf(QString::fromLocal8Bit(qivTesk), commandLine(home, "--summary", state.range(0)));
    const QByteArray plain = outputOf(QStringLiteral(SUMMARY_REFERENCE), arguments);
    if (ours.isEmpty() || ours != plain) {
        state.SkipWithError("the reference does not print what --summary prints");
        return;
    }
    timeProgram(state, QByteArrayLiteral(SUMMARY_REFERENCE), arguments);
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
