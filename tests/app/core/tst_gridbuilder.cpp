/*
 * Stores draws and code files in a database, builds omission grids from them and compares the
 * cells with values worked out by hand. Each test sets up its own TestInstallation, so none
 * depends on another's data. A full build takes the stored files with the default pair 4,5, while
 * a rebuild takes a requested file range and pair. Both share one layout: row 0 holds the headers,
 * draws run oldest first from row 1, and files start at column 6, after six fixed columns.
 */
#include "app/core/GridBuilder.h"
#include "app/core/GridReport.h"
#include "tests/common/TestInstallation.h"

#include <QTest>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

class TestGridBuilder : public QObject
{
    Q_OBJECT
private slots:
    // With 130 draws stored and 120 asked for, the window is ids 11 to 130. That gives 126 rows:
    // the header, 120 draws, and five below them for the largest omission, the markers and three
    // statistics. Fifty files after the fixed columns give 56.
    void defaultGridShape()
    {
        TestInstallation inst;
        inst.addCyclingDraws(130);
        QStringList files;
        for (int i = 0; i < 50; ++i)
            files << u"00 11"_s;
        inst.addFiles(files);

        auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{120});
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        QCOMPARE(grid->rowCount(), 126);
        QCOMPARE(grid->columnCount(), 56);
        QCOMPARE(grid->cellText(121, 0), u"最大遗漏"_s);
        QCOMPARE(grid->markerRow(), 122);
        QVERIFY(grid->cellText(122, 6).isEmpty());
        // Codes 00 and 11 come up twice in every ten draws, one after the other.
        QCOMPARE(grid->cellText(123, 0), u"出现次数"_s);
        // 120 draws are twelve cycles of ten with two hits in each: 24.
        QCOMPARE(grid->cellText(123, 6), u"24"_s);
        QCOMPARE(grid->cellText(124, 0), u"平均遗漏"_s);
        // The 96 misses are divided by 25, one more than the 24 hits, which gives 3.84 and not
        // 4.00.
        QCOMPARE(grid->cellText(124, 6), u"3.84"_s);
        QCOMPARE(grid->cellText(125, 0), u"最大连出"_s);
        QCOMPARE(grid->cellText(125, 6), u"2"_s);
        // The statistics belong to file columns, so digit column 3 stays blank in these rows.
        for (int row = 123; row <= 125; ++row)
            QVERIFY(grid->cellText(row, 3).isEmpty());
        // While files are numbered from 1 without gaps, a file's number is its column minus 5:
        // column 55 is file 50.
        QCOMPARE(grid->cellText(0, 6), u"1"_s);
        QCOMPARE(grid->cellText(0, 55), u"50"_s);
        // The window starts at id 11: draw 11 has digits 00000.
        QCOMPARE(grid->draws.first().id, 11);
        QCOMPARE(grid->cellText(1, 1), u"0"_s);
        QCOMPARE(grid->cellText(1, 6), u"中"_s);
        QCOMPARE(grid->cellText(3, 6), u"1"_s); // 22222 misses after 11111 hit
        QCOMPARE(grid->lastStoredPeriod(), grid->draws.last().period);
        // The digit goes up by one with each id and starts again after 9, so id 130 ends the
        // window on 99999.
        QCOMPARE(grid->statusText(), grid->draws.last().period + u"  99999"_s);
    }

    // The first id shown is stored minus shown plus 1: 500 - 120 + 1 = 381. Asking for more draws
    // than are stored is no error; the window is then the whole store, 80 draws from id 1.
    void drawWindow_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("firstId");
        QTest::addColumn<int>("count");
        QTest::newRow("500 stored, 120 shown") << 500 << 120 << 381 << 120;
        QTest::newRow("80 stored, 120 shown") << 80 << 120 << 1 << 80;
        QTest::newRow("10 stored, 3 shown") << 10 << 3 << 8 << 3;
    }
    void drawWindow()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, firstId);
        QFETCH(int, count);
        TestInstallation inst;
        inst.addCyclingDraws(stored);
        auto draws = GridBuilder::loadDraws(inst.db(), DrawCount{shown});
        QVERIFY2(draws.ok(), qPrintable(draws.error()));
        QCOMPARE(draws->size(), count);
        QCOMPARE(draws->first().id, firstId);
        QCOMPARE(draws->last().id, stored);
    }

    // Positions count from 1. In 90817 the pair 1,3 reads 9 and 8, giving 98, while the default
    // 4,5 reads 1 and 7, giving 17. The same draw hits different files in the two builds, so a
    // rebuild that ignored its pair would fail here.
    void rebuildRangeAndPair()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        QStringList files;
        for (int i = 1; i <= 30; ++i)
            files << (i == 12 ? u"98"_s : u"17"_s);
        inst.addFiles(files);

        auto grid =
            GridBuilder::rebuild(inst.db(), DrawCount{120}, FileRangeRequest{11, 20, {1, 3}});
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        // Files 11 to 20 add ten columns to the six fixed ones, and file 12 lands in column 6 + 12
        // - 11 = 7.
        QCOMPARE(grid->columnCount(), 16);
        QCOMPARE(grid->cellText(0, 6), u"11"_s);
        QCOMPARE(grid->cellText(0, 15), u"20"_s);
        QCOMPARE(grid->cellText(1, 7), u"中"_s); // file 12 holds 98
        QCOMPARE(grid->cellText(1, 6), u"1"_s);  // file 11 holds 17, the code of the full build
        auto full = GridBuilder::fullBuild(inst.db(), DrawCount{120});
        QCOMPARE(full->cellText(1, 6), u"中"_s);
    }

    // Files 1, 2 and 5 sit in columns 6, 7 and 8, so a header has to come from the file's id and
    // not from its column.
    void headersNameTheirFilesAcrossGaps()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3);
        for (int id : {1, 2, 5})
            QVERIFY(inst.db().addFile(id, u"00"_s).ok());
        auto full = GridBuilder::fullBuild(inst.db(), DrawCount{120});
        QCOMPARE(full->cellText(0, 8), u"5"_s);
        // The range ends at the largest number, not at the count, so file 5 stays in it.
        QCOMPARE(full->range.low, 1);
        QCOMPARE(full->range.high, 5);
        auto again = GridBuilder::rebuild(inst.db(), DrawCount{120}, full->range);
        QCOMPARE(again->columnCount(), 9);
        QCOMPARE(again->cellText(0, 8), u"5"_s);
        // A range may reach past the last file: 2 to 9 picks up files 2 and 5 and makes no columns
        // for the numbers without a file.
        auto range =
            GridBuilder::rebuild(inst.db(), DrawCount{120}, FileRangeRequest{2, 9, {4, 5}});
        QCOMPARE(range->cellText(0, 6), u"2"_s);
        QCOMPARE(range->cellText(0, 7), u"5"_s);
    }

    // After a deletion every later file moves down by one in the database; the columns on screen
    // follow with their ids and headers, and the files' hits stay with them.
    void deletedFileLeavesTheGrid()
    {
        TestInstallation inst;
        inst.addCyclingDraws(20);
        for (int id : {1, 2, 5})
            QVERIFY(inst.db().addFile(id, u"0%1"_s.arg(id)).ok());
        auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{120});
        QVERIFY(grid.ok());
        // This is a copy because the removal below shifts later entries down, and a reference into
        // files would no longer name this one.
        const OmissionColumn fifth = grid->files[2];
        grid->toggleMarker(8);
        // This changes the grid alone, without a rebuild. File 5 becomes 4, and the star set
        // through column 8 is renumbered with it.
        grid->removeDeletedFile(2);
        QCOMPARE(grid->files.size(), size_t(2));
        QCOMPARE(grid->files[0].fileId, 1);
        QCOMPARE(grid->files[1].fileId, 4);
        QCOMPARE(grid->cellText(0, 7), u"4"_s);
        QCOMPARE(grid->files[1].omissions(), fifth.omissions());
        QCOMPARE(grid->markedFiles, std::set<int>{4});
    }

    // Stars on files are kept by file id: column 8 is stored as file 3. The id still means the
    // same file when the range changes, and the column is worked out again from it.
    void markersStayWithTheirFiles()
    {
        TestInstallation inst;
        inst.addCyclingDraws(5);
        inst.addFiles(QStringList(40, u"00"_s));
        auto before = GridBuilder::fullBuild(inst.db(), DrawCount{120});
        QVERIFY(before.ok());
        before->toggleMarker(8);  // file 3
        before->toggleMarker(40); // file 35
        before->toggleMarker(2);  // a draw column: never carried over
        QCOMPARE(before->markedFiles, (std::set<int>{3, 35}));
        auto same = GridBuilder::rebuild(inst.db(), DrawCount{120}, FileRangeRequest{1, 30, {4, 5}},
                                         before->markedFiles);
        QVERIFY(same.ok());
        QCOMPARE(same->cellText(same->markerRow(), 8), u"★"_s);
        // File 35 lies outside 1 to 30, so its star has no column here and column 8 alone is
        // marked.
        QCOMPARE(same->markedColumns(), (std::set<int>{8}));
        // A range that starts later shows file 3 further left: the star goes with it.
        auto later = GridBuilder::rebuild(inst.db(), DrawCount{120},
                                          FileRangeRequest{3, 30, {4, 5}}, before->markedFiles);
        QVERIFY(later.ok());
        QCOMPARE(later->markedColumns(), (std::set<int>{6}));
        QCOMPARE(later->fileId(6), 3);
    }

    void fewerDrawsLeaveNothingBelow()
    {
        TestInstallation inst;
        inst.addCyclingDraws(120);
        inst.addFiles({u"00"_s});
        auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{30});
        QVERIFY(grid.ok());
        QCOMPARE(grid->rowCount(), 36);
        // The first row below the 30 draws is 31, and digit columns 1 to 5 must be blank from
        // there to the end.
        for (int row = grid->largestRow(); row < grid->rowCount(); ++row) {
            for (int col = 1; col < 6; ++col)
                QVERIFY(grid->cellText(row, col).isEmpty());
        }
        QCOMPARE(gridReport(*grid).count(u'\n'), 32); // header, 30 draws, largest omissions
    }

    // The window will build off its own thread: two builds at once on other threads give the grid
    // of a build on this one.
    void buildsOnOtherThreads()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3000);
        // The codes vary from file to file, with one-digit values padded by a zero: i = 15 gives
        // "15 05 77".
        QStringList files;
        for (int i = 0; i < 200; ++i)
            files << u"%1 %2 77"_s.arg(i % 100, 2, 10, QChar(u'0'))
                         .arg(i * 7 % 100, 2, 10, QChar(u'0'));
        inst.addFiles(files);
        const auto here = GridBuilder::fullBuild(inst.db(), DrawCount{2500});
        QVERIFY(here.ok());
        // Each thread fills its own slot, so the results need no lock. The slots may be read only
        // after both joins.
        std::optional<Result<OmissionGrid>> there[2];
        std::thread a([&] { there[0] = GridBuilder::fullBuild(inst.db(), DrawCount{2500}); });
        std::thread b([&] { there[1] = GridBuilder::fullBuild(inst.db(), DrawCount{2500}); });
        a.join();
        b.join();
        for (const auto &grid : there) {
            QVERIFY(grid && grid->ok());
            QCOMPARE((*grid)->files, here->files);
            QCOMPARE(gridReport(**grid), gridReport(*here));
        }
    }

    // The low and high values count only where full is false; a full build takes no range.
    void noFileInRangeGivesDrawsWithoutFileColumns_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("no files at all") << 0 << true << 0 << 0;
        QTest::newRow("range past the files") << 3 << false << 45 << 55;
        QTest::newRow("range ending below its start") << 3 << false << 1 << 0;
    }
    // A range without files is not a failure: the draws, the six fixed columns and the row of
    // largest omissions are still there.
    void noFileInRangeGivesDrawsWithoutFileColumns()
    {
        QFETCH(int, files);
        QFETCH(bool, full);
        QFETCH(int, low);
        QFETCH(int, high);
        TestInstallation inst;
        inst.addCyclingDraws(5);
        inst.addFiles(QStringList(files, u"00"_s));
        auto grid = full ? GridBuilder::fullBuild(inst.db(), DrawCount{120})
                         : GridBuilder::rebuild(inst.db(), DrawCount{120},
                                                FileRangeRequest{low, high, {4, 5}});
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        QCOMPARE(grid->draws.size(), 5);
        QCOMPARE(grid->columnCount(), 6);
        QCOMPARE(grid->cellText(grid->largestRow(), 0), u"最大遗漏"_s);
        if (full)
            QCOMPARE(grid->range.high, 0); // so that the first added file makes the range 1 to 1
    }

    void noDrawsFailsBothBuilds()
    {
        TestInstallation inst;
        inst.addFiles(QStringList(3, u"00"_s));
        // Both builds have to fail with the same text and the NoDraws code, which lets a caller
        // recognise an empty installation without comparing words.
        for (const auto &grid :
             {GridBuilder::fullBuild(inst.db(), DrawCount{120}),
              GridBuilder::rebuild(inst.db(), DrawCount{120}, FileRangeRequest{1, 3, {4, 5}})}) {
            QVERIFY(!grid.ok());
            QCOMPARE(grid.error(), u"数据库中没有开奖数据。"_s);
            QCOMPARE(grid.errorCode(), ErrorCode::NoDraws);
        }
    }
};

QTEST_GUILESS_MAIN(TestGridBuilder)
#include "tst_gridbuilder.moc"
