// The grid's column build at sizes from the default window to the whole history, each beside the
// plain scan it has to beat, in the same binary and run.
#include "BenchData.h"
#include "FileColumns.h"
#include "GridBuilder.h"
#include "ScalarScan.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void columns(benchmark::State &state)
{
    const DrawRows draws = BenchData::draws(state.range(0));
    const QList<NumberFile> files = BenchData::files(int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GridBuilder::fileColumns(draws, files, {4, 5}));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The reference: one branch-free pass over the two-codes per file, on one core.
void scalarReference(benchmark::State &state)
{
    const std::vector<quint8> codes = twoCodes(BenchData::draws(state.range(0)), {4, 5});
    std::vector<CodeSet> files;
    for (const NumberFile &f : BenchData::files(int(state.range(1))))
        files.push_back(CodeSet::fromText(f.haoma));
    for (auto _ : state) {
        for (const CodeSet &f : files)
            benchmark::DoNotOptimize(scalarScan(codes, f));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({120, 50})->Args({10000, 1000})->Args({100000, 1000})->Args({407622, 1000});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(columns)->Apply(sizes);
BENCHMARK(scalarReference)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
namespace {
void statsOnly(benchmark::State &state)
{
    const DrawRows draws = BenchData::draws(state.range(0));
    const QList<NumberFile> files = BenchData::files(int(state.range(1)));
    const std::vector<quint8> codes = twoCodes(draws, {4, 5});
    std::vector<CodeSet> sets;
    for (const NumberFile &f : files)
        sets.push_back(CodeSet::fromText(f.haoma));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStatistics(codes, sets));
}
BENCHMARK(statsOnly)
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
} // namespace
