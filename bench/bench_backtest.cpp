// The back-test of one file over a whole history and 21 starts, beside a plain per-draw
// simulation of the same rules, both from the draws' two-codes.
#include "app/core/Backtest.h"
#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "tests/common/PlainBacktest.h"

#include <QCoreApplication>

namespace {

// A file of `size` codes, spread over the hundred.
CodeSet fileOf(qint64 size)
{
    QStringList units;
    for (int c = 0; c < 100; ++c) {
        if ((c * 37 + 11) % 100 < size)
            units << QString::number(c).rightJustified(2, u'0');
    }
    return CodeSet::fromText(units.join(u' '));
}

// What --backtest computes once the draws are read: the runs of misses, then each start.
void backtest(benchmark::State &state)
{
    const std::vector<quint8> codes = twoCodes(BenchData::draws(state.range(0)), {4, 5});
    const CodeSet file = fileOf(state.range(1));
    const Backtest b; // starts 0 to 20, 5 draws a round
    for (auto _ : state)
        benchmark::DoNotOptimize(b.run(MissRuns::fromCodes(codes, file), qint64(file.count())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The rules followed draw by draw for each start, as one would write them first.
void plainSimulation(benchmark::State &state)
{
    const std::vector<quint8> codes = twoCodes(BenchData::draws(state.range(0)), {4, 5});
    const CodeSet file = fileOf(state.range(1));
    const Backtest b;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainBacktest(
            qsizetype(codes.size()), [&](qsizetype i) { return file.contains(codes[size_t(i)]); },
            b, qint64(file.count())));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

const auto sizes = [](benchmark::internal::Benchmark *b) {
    b->Args({407622, 56})->Args({407622, 10})->Unit(benchmark::kMillisecond);
};
BENCHMARK(backtest)->Apply(sizes);
BENCHMARK(plainSimulation)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"backtest/407622/56", "plainSimulation/407622/56"},
        {"backtest/407622/10", "plainSimulation/407622/10"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.exitCode();
}
