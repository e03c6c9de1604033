// The back-test of one file over a whole history and 21 starts, beside a plain per-draw
// simulation of the same rules, both from the draws' two-codes.
#include "Backtest.h"
#include "BenchData.h"
#include "RatioReporter.h"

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
void plainBacktest(benchmark::State &state)
{
    const std::vector<quint8> codes = twoCodes(BenchData::draws(state.range(0)), {4, 5});
    const CodeSet file = fileOf(state.range(1));
    const Backtest b;
    for (auto _ : state) {
        std::vector<BacktestLine> lines;
        for (qint32 t = b.firstStart; t <= b.lastStart; ++t) {
            BacktestLine line;
            line.start = t;
            qint64 omission = 0;
            qint64 bet = 0;
            qint64 losing = 0;
            bool open = false;
            for (const quint8 code : codes) {
                const bool hit = file.contains(code);
                if (!open && omission == t) {
                    open = true;
                    bet = 0;
                }
                if (open) {
                    ++bet;
                    if (hit) {
                        ++line.hits;
                        line.drawsBet += bet;
                        losing = 0;
                        open = false;
                    } else if (bet == b.follow) {
                        ++line.failures;
                        line.drawsBet += bet;
                        line.longestLosing = std::max(line.longestLosing, ++losing);
                        open = false;
                    }
                }
                omission = hit ? 0 : omission + 1;
            }
            line.spentCents = line.drawsBet * qint64(file.count()) * b.stakeCents;
            line.returnedCents = line.hits * b.prizeCents;
            lines.push_back(line);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

const auto sizes = [](benchmark::internal::Benchmark *b) {
    b->Args({407622, 56})->Args({407622, 10})->Unit(benchmark::kMillisecond);
};
BENCHMARK(backtest)->Apply(sizes);
BENCHMARK(plainBacktest)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"backtest/407622/56", "plainBacktest/407622/56"},
        {"backtest/407622/10", "plainBacktest/407622/10"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
