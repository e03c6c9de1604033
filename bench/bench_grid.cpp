// Grid builds at sizes users reach: hundreds of files, thousands of draws.
#include "GridBuilder.h"
#include "GridReport.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QList<Draw> makeDraws(int n)
{
    QList<Draw> draws;
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        QString digits;
        for (int k = 0; k < 5; ++k) {
            x = x * 1103515245u + 12345u;
            digits += QChar(u'0' + (x >> 16) % 10);
        }
        const QString day = QDate(2011, 7, 13).addDays(i / 120).toString(u"yyyyMMdd"_s);
        draws.append({i + 1, day + u"-%1"_s.arg(i % 120 + 1, 3, 10, QChar(u'0')), digits});
    }
    return draws;
}

QList<NumberFile> makeFiles(int n)
{
    QList<NumberFile> files;
    for (int id = 1; id <= n; ++id) {
        QStringList units;
        for (int c = 0; c < 100; ++c) {
            if ((c * 7 + id) % 100 < 56)
                units << u"%1"_s.arg(c, 2, 10, QChar(u'0'));
        }
        files.append({id, units.join(u' ')});
    }
    return files;
}

// Computing every file column for the shown draws.
void fileColumns(benchmark::State &state)
{
    const DrawRows draws(makeDraws(int(state.range(0))));
    const QList<NumberFile> files = makeFiles(int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GridBuilder::fileColumns(draws, files, {4, 5}));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(fileColumns)
    ->Args({120, 50})
    ->Args({120, 500})
    ->Args({5000, 500})
    ->Unit(benchmark::kMillisecond);

// The whole full build from db.sqlite3, as the window's load runs it.
void fullBuildFromDatabase(benchmark::State &state)
{
    QTemporaryDir dir;
    const Database db(dir.path());
    (void)db.ensure();
    (void)db.storeDraws(makeDraws(int(state.range(0))));
    for (const NumberFile &f : makeFiles(int(state.range(1))))
        (void)db.addFile(f.id, f.haoma);
    const QString count = QString::number(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GridBuilder::fullBuild(db, count));
}
BENCHMARK(fullBuildFromDatabase)->Args({120, 50})->Args({3000, 300})->Unit(benchmark::kMillisecond);

// The report walks every cell as text once.
void report(benchmark::State &state)
{
    OmissionGrid grid;
    grid.draws = DrawRows(makeDraws(int(state.range(0))));
    grid.files = GridBuilder::fileColumns(grid.draws, makeFiles(int(state.range(1))), {4, 5});
    for (auto _ : state)
        benchmark::DoNotOptimize(gridReport(grid));
}
BENCHMARK(report)->Args({120, 50})->Args({3000, 300})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
