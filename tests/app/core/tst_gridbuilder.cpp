#include "GridBuilder.h"
#include "GridReport.h"
#include "TestInstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGridBuilder : public QObject
{
    Q_OBJECT
private slots:
    void defaultGridShape()
    {
        TestInstallation inst;
        inst.addCyclingDraws(130);
        QStringList files;
        for (int i = 0; i < 50; ++i)
            files << u"00 11"_s;
        inst.addFiles(files);

        auto grid = GridBuilder::fullBuild(inst.db(), u"120"_s);
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        QCOMPARE(grid->rowCount(), 126);
        QCOMPARE(grid->columnCount(), 56);
        QCOMPARE(grid->cellText(121, 0), u"最大遗漏"_s);
        QCOMPARE(grid->markerRow(), 122);
        QVERIFY(grid->cellText(122, 6).isEmpty());
        // Codes 00 and 11 come up twice in every ten draws, one after the other.
        QCOMPARE(grid->cellText(123, 0), u"出现次数"_s);
        QCOMPARE(grid->cellText(123, 6), u"24"_s);
        QCOMPARE(grid->cellText(124, 0), u"平均遗漏"_s);
        QCOMPARE(grid->cellText(124, 6), u"3.84"_s);
        QCOMPARE(grid->cellText(125, 0), u"最大连出"_s);
        QCOMPARE(grid->cellText(125, 6), u"2"_s);
        for (int row = 123; row <= 125; ++row)
            QVERIFY(grid->cellText(row, 3).isEmpty());
        QCOMPARE(grid->cellText(0, 6), u"1"_s);
        QCOMPARE(grid->cellText(0, 55), u"50"_s);
        // The window starts at id 11: draw 11 has digits 00000.
        QCOMPARE(grid->draws.first().id, 11);
        QCOMPARE(grid->cellText(1, 1), u"0"_s);
        QCOMPARE(grid->cellText(1, 6), u"中"_s);
        QCOMPARE(grid->cellText(3, 6), u"1"_s); // 22222 misses after 11111 hit
        QCOMPARE(grid->lastStoredPeriod(), grid->draws.last().period);
        QCOMPARE(grid->statusText(), grid->draws.last().period + u"  99999"_s);
    }

    void drawWindow_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("firstId");
        QTest::addColumn<int>("count");
        QTest::newRow("500 stored, 120 shown") << 500 << u"120"_s << 381 << 120;
        QTest::newRow("80 stored, 120 shown") << 80 << u"120"_s << 1 << 80;
        QTest::newRow("blanks around the count") << 10 << u" 3 "_s << 8 << 3;
    }
    void drawWindow()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, firstId);
        QFETCH(int, count);
        TestInstallation inst;
        inst.addCyclingDraws(stored);
        auto draws = GridBuilder::loadDraws(inst.db(), shown);
        QVERIFY2(draws.ok(), qPrintable(draws.error()));
        QCOMPARE(draws->size(), count);
        QCOMPARE(draws->first().id, firstId);
        QCOMPARE(draws->last().id, stored);
    }

    void rebuildRangeAndPair()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        QStringList files;
        for (int i = 1; i <= 30; ++i)
            files << (i == 12 ? u"98"_s : u"17"_s);
        inst.addFiles(files);

        auto grid = GridBuilder::rebuild(inst.db(), u"120"_s, u"11"_s, u"20"_s, u"1,3"_s);
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        QCOMPARE(grid->columnCount(), 16);
        QCOMPARE(grid->cellText(0, 6), u"11"_s);
        QCOMPARE(grid->cellText(0, 15), u"20"_s);
        QCOMPARE(grid->cellText(1, 7), u"中"_s); // file 12 holds 98
        QCOMPARE(grid->cellText(1, 6), u"1"_s);  // file 11 holds 17, the code of the full build
        auto full = GridBuilder::fullBuild(inst.db(), u"120"_s);
        QCOMPARE(full->cellText(1, 6), u"中"_s);
    }

    void headersNameTheirFilesAcrossGaps()
    {
        TestInstallation inst;
        inst.addCyclingDraws(3);
        for (int id : {1, 2, 5})
            QVERIFY(inst.db().addFile(id, u"00"_s).ok());
        auto full = GridBuilder::fullBuild(inst.db(), u"120"_s);
        QCOMPARE(full->cellText(0, 8), u"5"_s);
        // The range ends at the largest number, not at the count, so file 5 stays in it.
        QCOMPARE(full->range.low, 1);
        QCOMPARE(full->range.high, 5);
        auto again = GridBuilder::rebuild(inst.db(), 120, full->range);
        QCOMPARE(again->columnCount(), 9);
        QCOMPARE(again->cellText(0, 8), u"5"_s);
        auto range = GridBuilder::rebuild(inst.db(), u"120"_s, u"2"_s, u"9"_s, u"4,5"_s);
        QCOMPARE(range->cellText(0, 6), u"2"_s);
        QCOMPARE(range->cellText(0, 7), u"5"_s);
    }

    void markersStayByColumn()
    {
        TestInstallation inst;
        inst.addCyclingDraws(5);
        inst.addFiles(QStringList(40, u"00"_s));
        auto before = GridBuilder::fullBuild(inst.db(), u"120"_s);
        QVERIFY(before.ok());
        before->toggleMarker(8);
        before->toggleMarker(40);
        before->toggleMarker(2); // a draw column: never carried over
        auto after = GridBuilder::rebuild(inst.db(), u"120"_s, u"1"_s, u"30"_s, u"4,5"_s,
                                          before->fileMarkers());
        QVERIFY(after.ok());
        QCOMPARE(after->cellText(after->markerRow(), 8), u"★"_s);
        QCOMPARE(after->markers, (std::set<int>{8}));
    }

    void fewerDrawsLeaveNothingBelow()
    {
        TestInstallation inst;
        inst.addCyclingDraws(120);
        inst.addFiles({u"00"_s});
        auto grid = GridBuilder::fullBuild(inst.db(), u"30"_s);
        QVERIFY(grid.ok());
        QCOMPARE(grid->rowCount(), 36);
        for (int row = grid->largestRow(); row < grid->rowCount(); ++row) {
            for (int col = 1; col < 6; ++col)
                QVERIFY(grid->cellText(row, col).isEmpty());
        }
        QCOMPARE(gridReport(*grid).count(u'\n'), 32); // header, 30 draws, largest omissions
    }

    void noFileInRangeGivesDrawsWithoutFileColumns_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::newRow("no files at all") << 0 << true << QString() << QString();
        QTest::newRow("range past the files") << 3 << false << u"45"_s << u"55"_s;
        QTest::newRow("range ending below its start") << 3 << false << u"1"_s << u"0"_s;
    }
    void noFileInRangeGivesDrawsWithoutFileColumns()
    {
        QFETCH(int, files);
        QFETCH(bool, full);
        QFETCH(QString, low);
        QFETCH(QString, high);
        TestInstallation inst;
        inst.addCyclingDraws(5);
        inst.addFiles(QStringList(files, u"00"_s));
        auto grid = full ? GridBuilder::fullBuild(inst.db(), u"120"_s)
                         : GridBuilder::rebuild(inst.db(), u"120"_s, low, high, u"4,5"_s);
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        QCOMPARE(grid->draws.size(), 5);
        QCOMPARE(grid->columnCount(), 6);
        QCOMPARE(grid->cellText(grid->largestRow(), 0), u"最大遗漏"_s);
        if (full)
            QCOMPARE(grid->range.high, 0); // so that the first added file makes the range 1 to 1
    }

    void failures_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<bool>("full");
        QTest::newRow("no draws") << 0 << 3 << u"120"_s << u"1"_s << u"3"_s << true;
        QTest::newRow("count not a number") << 5 << 3 << u"abc"_s << u"1"_s << u"3"_s << true;
        QTest::newRow("count zero") << 5 << 3 << u"0"_s << u"1"_s << u"3"_s << true;
        QTest::newRow("count negative") << 5 << 3 << u"-4"_s << u"1"_s << u"3"_s << false;
        QTest::newRow("range not a number") << 5 << 3 << u"120"_s << u"x"_s << u"3"_s << false;
        QTest::newRow("fraction") << 5 << 3 << u"12.5"_s << u"1"_s << u"3"_s << false;
    }
    void failures()
    {
        QFETCH(int, draws);
        QFETCH(int, files);
        QFETCH(QString, count);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(bool, full);
        TestInstallation inst;
        if (draws)
            inst.addCyclingDraws(draws);
        inst.addFiles(QStringList(files, u"00"_s));
        auto grid = full ? GridBuilder::fullBuild(inst.db(), count)
                         : GridBuilder::rebuild(inst.db(), count, low, high, u"4,5"_s);
        QVERIFY(!grid.ok());
        QVERIFY(!grid.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGridBuilder)
#include "tst_gridbuilder.moc"
