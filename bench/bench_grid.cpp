// The grid's builds at sizes from the default window to the whole history, each beside what it
// has to beat, in the same binary and run.
#include "BenchData.h"
#include "DrawReader.h"
#include "GridBuilder.h"
#include "OmissionModel.h"
#include "RatioReporter.h"
#include "WindowGaps.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

void columns(benchmark::State &state)
{
    const DrawRows draws = BenchData::draws(state.range(0));
    const QList<NumberFile> files = BenchData::files(int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GridBuilder::fileColumns(draws, files, {4, 5}));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({120, 50})->Args({10000, 1000})->Args({100000, 1000})->Args({407622, 1000});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(columns)->Apply(sizes);
BENCHMARK(BenchData::scalarReference)->Name("scalarReference")->Apply(sizes);

// The newest draws: the compact read of the builds beside the query path of the other reads.
void drawRead(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawReader(db).recentRows(state.range(0)));
}
void queryRead(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(db.recentWindow(state.range(0)));
}
BENCHMARK(drawRead)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(queryRead)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The rebuild after a new draw as the window runs it, from the database to the model.
void rebuild(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    const DrawCount draws{state.range(0)};
    const FileRangeRequest range{1, state.range(1), {4, 5}};
    OmissionModel model;
    for (auto _ : state) {
        auto grid = GridBuilder::rebuild(db, draws, range);
        model.setGrid(std::move(*grid));
    }
}

// A naive port of the same rebuild: one item a cell, each cell written one by one.
void itemPerCell(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    for (auto _ : state) {
        const QList<Draw> draws = *db.recentWindow(state.range(0));
        const QList<NumberFile> files = *db.fileRange(1, state.range(1));
        QStandardItemModel model(int(draws.size()) + 6, int(files.size()) + 6);
        for (int r = 0; r < draws.size(); ++r) {
            model.setItem(r + 1, 0, new QStandardItem(draws[r].period));
            for (int k = 0; k < 5; ++k)
                model.setItem(r + 1, k + 1, new QStandardItem(draws[r].digits.mid(k, 1)));
        }
        for (int c = 0; c < files.size(); ++c) {
            model.setItem(0, c + 6, new QStandardItem(QString::number(files[c].id)));
            int running = 0;
            int largest = 0;
            for (int r = 0; r < draws.size(); ++r) {
                const QString code = draws[r].digits.mid(3, 1) + draws[r].digits.mid(4, 1);
                auto *item = new QStandardItem;
                if (files[c].haoma.contains(code)) {
                    largest = std::max(largest, running);
                    running = 0;
                    item->setText(u"中"_qs);
                    item->setBackground(Qt::red);
                } else {
                    largest = std::max(largest, ++running);
                    item->setText(QString::number(running));
                }
                model.setItem(r + 1, c + 6, item);
            }
            model.setItem(int(draws.size()) + 1, c + 6,
                          new QStandardItem(QString::number(largest)));
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(rebuild)->Args({120, 50})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(itemPerCell)->Args({120, 50})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The missing-draw count the window runs on its thread after each grid, over a whole history
// with a day missing: a comparison a draw, text only for what is missing.
void windowGaps(benchmark::State &state)
{
    OmissionGrid grid;
    QDate day(2011, 7, 13);
    for (qint64 i = 0; i < state.range(0); ++i) {
        if (i > 0 && i % 120 == 0)
            day = day.addDays(i == 1200 ? 2 : 1);
        grid.draws.append(Draw{i + 1,
                               day.toString(u"yyyyMMdd"_qs) + u'-' +
                                   QString::number(i % 120 + 1).rightJustified(3, u'0'),
                               u"12345"_qs});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(WindowGaps::of(grid));
}
BENCHMARK(windowGaps)->Arg(407622)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"columns/120/50", "scalarReference/120/50"},
        {"columns/10000/1000", "scalarReference/10000/1000"},
        {"columns/100000/1000", "scalarReference/100000/1000"},
        {"columns/407622/1000", "scalarReference/407622/1000"},
        {"drawRead/100000", "queryRead/100000"},
        {"rebuild/120/50", "itemPerCell/120/50"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.exitCode();
}
