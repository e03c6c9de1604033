// The command line's work: --report's row writer beside a plain one, and --summary and --report
// as whole programs (start, read, compute, print) beside the scalar scan of the same size and the
// same program on a one-draw installation.
#include "BenchData.h"
#include "CommandSelection.h"
#include "DrawReader.h"
#include "GridReport.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// Runs the built program with its output thrown away; its wall time, CPU time and peak memory.
ProgramCost runProgram(const QStringList &arguments)
{
    QList<QByteArray> bytes{QByteArrayLiteral(QIVTESK_BIN "/Qiv-Tesk")};
    for (const QString &a : arguments)
        bytes << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    ProgramCost cost;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        cost.wallSeconds = double(timer.nsecsElapsed()) / 1e9;
        cost.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        cost.peakMb = double(usage.ru_maxrss) / 1024; // kB on Linux
        cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

void program(benchmark::State &state, const char *command)
{
    const QString home = BenchData::home(state.range(0), int(state.range(1)));
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const ProgramCost cost = runProgram({u"--home"_qs, home, QString::fromLatin1(command),
                                             u"--draws"_qs, QString::number(state.range(0))});
        if (cost.status != 0)
            state.SkipWithError("the program failed");
        state.SetIterationTime(cost.wallSeconds);
        cpu += cost.cpuMs;
        peak = std::max(peak, cost.peakMb);
    }
    state.counters["child_cpu_ms"] = cpu / double(state.iterations());
    state.counters["peak_MB"] = peak;
}
void summaryProgram(benchmark::State &state)
{
    program(state, "--summary");
}
void reportProgram(benchmark::State &state)
{
    program(state, "--report");
}

BENCHMARK(reportWriter)
    ->Args({20000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(plainRowWriter)
    ->Args({20000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BenchData::scalarReference)
    ->Name("scalarReference")
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(summaryProgram)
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
        {"summaryProgram/100000/1000", "scalarReference/100000/1000"},
        {"summaryProgram/100000/1000", "summaryProgram/1/1", true},
        {"reportProgram/407622/1000", "reportProgram/1/1", true},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.exitCode();
}
