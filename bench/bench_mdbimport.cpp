/*
 * Times importMdb on an Access file generated beforehand, outside the timed loop. Each iteration
 * copies it into a new SQLite file and compares the number of draws reported with the number
 * written. The same executable also serves as the import's worker process, so main first decides
 * which of the two roles it has been started in.
 */
#include "storage/MdbImport.h"
#include "storage/MdbWorker.h"
#include "storage/mdb/MdbChild.h"
#include "tests/storage/JetWriter.h"
#include "tests/storage/MdbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// An installation of several hundred thousand draws is copied once at the first start.
static void copyLargeInstallation(benchmark::State &state)
{
    QTemporaryDir source;
    const QString mdb = QDir(source.path()).filePath(u"db.mdb"_s);
    QList<Draw> draws;
    // 120 draws share a prefix: i = 119 gives 20100000-120 and i = 120 gives 20100001-001. The
    // prefix is a plain counter, not a calendar date.
    for (qint64 i = 1; i <= state.range(0); ++i)
        draws.append({i, u"%1-%2"_s.arg(20100000 + i / 120).arg(i % 120 + 1, 3, 10, QChar(u'0')),
                      u"%1"_s.arg(i % 100000, 5, 10, QChar(u'0'))});
    QList<NumberFile> files;
    for (int i = 1; i <= 200; ++i)
        files.append({i, u"01 12 23 34 45 56 67 78 89 90"_s});
    JetWriter writer;
    writer.addTable(MdbFixture::drawTable(draws));
    writer.addTable(MdbFixture::fileTable(files));
    if (!writer.write(mdb)) {
        state.SkipWithError("cannot write the Access file");
        return;
    }
    for (auto _ : state) {
        // A new directory each time, so no import finds the database of the one before; making and
        // removing it is part of the time measured.
        QTemporaryDir target;
        const auto counts = importMdb(mdb, QDir(target.path()).filePath(u"db.sqlite3"_s));
        if (!counts || counts->draws != state.range(0))
            state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(copyLargeInstallation)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The copy runs in a child of the program; here the benchmark itself is that child.
int main(int argc, char **argv)
{
    // Must stay ahead of the benchmark's own argument check, which would refuse the worker's
    // arguments and end with 1.
    if (MdbWorker::requested(argc, argv))
        return MdbWorker::run(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
