#include "ColumnFigures.h"
#include "GridAnalysis.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace GridAnalysis;

namespace {

// A file column from a pattern of draws, oldest first: x a hit, . a miss.
OmissionColumn columnOf(QStringView pattern, int file)
{
    std::vector<qint16> codes;
    for (QChar c : pattern)
        codes.push_back(c == u'x' ? 1 : 2);
    OmissionColumn column = OmissionColumn::compute(codes, CodeSet::fromText(u"01"));
    column.header = QString::number(file);
    return column;
}

// A grid of as many draws as the patterns are long, one file column per pattern; files are
// numbered 1, 2, ... unless numbers are given.
OmissionGrid gridOf(const QStringList &patterns, QList<int> files = {})
{
    OmissionGrid grid;
    for (qsizetype i = 0; i < patterns.value(0).size(); ++i)
        grid.draws.append({i + 1, u"20110713-%1"_s.arg(i + 1, 3, 10, QChar(u'0')), u"00000"_s});
    for (qsizetype k = 0; k < patterns.size(); ++k)
        grid.files.push_back(columnOf(patterns[k], files.value(k, int(k) + 1)));
    return grid;
}

} // namespace

class TestGridAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void figures_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("largest");
        QTest::addColumn<QString>("average");
        QTest::addColumn<int>("streak");
        QTest::newRow("never hit") << u"......"_s << 0 << 6 << 6 << u"6.00"_s << 0;
        QTest::newRow("always hit") << u"xxxxxx"_s << 6 << 0 << 0 << u"0.00"_s << 6;
        QTest::newRow("mixed, missing now") << u"x..xx."_s << 3 << 1 << 2 << u"0.75"_s << 2;
        QTest::newRow("hit at the newest draw") << u"..x"_s << 1 << 0 << 2 << u"1.00"_s << 1;
        QTest::newRow("run at the start") << u"...x.x"_s << 2 << 0 << 3 << u"1.33"_s << 1;
        QTest::newRow("two thirds round up") << u".x.x..xxx"_s << 5 << 0 << 2 << u"0.67"_s << 3;
        QTest::newRow("a half rounds up") << u"xxxxxxx."_s << 7 << 1 << 1 << u"0.13"_s << 7;
        QTest::newRow("three sevenths") << u"x.xxxx.x."_s << 6 << 1 << 1 << u"0.43"_s << 4;
        QTest::newRow("longest run of hits later")
            << u"x.xx.xxx."_s << 6 << 1 << 1 << u"0.43"_s << 3;
    }
    void figures()
    {
        QFETCH(QString, pattern);
        const ColumnFigures f = ColumnFigures::of(columnOf(pattern, 1));
        QCOMPARE(f.draws, pattern.size());
        QTEST(f.hits, "hits");
        QTEST(f.current, "current");
        QTEST(f.largest, "largest");
        QTEST(f.averageText(), "average");
        QTEST(f.streak, "streak");
    }

    void averageRoundsHalvesUp_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("hits");
        QTest::addColumn<QString>("average");
        QTest::newRow("1/8") << 8 << 7 << u"0.13"_s;
        QTest::newRow("3/8") << 10 << 7 << u"0.38"_s;
        QTest::newRow("5/8") << 12 << 7 << u"0.63"_s;
        QTest::newRow("1/3") << 3 << 2 << u"0.33"_s;
        QTest::newRow("120 draws, 24 hits") << 120 << 24 << u"3.84"_s;
        QTest::newRow("1/200") << 200 << 199 << u"0.01"_s; // 0.005
        QTest::newRow("large") << 400000 << 0 << u"400000.00"_s;
    }
    void averageRoundsHalvesUp()
    {
        QFETCH(int, draws);
        QFETCH(int, hits);
        ColumnFigures f;
        f.draws = draws;
        f.hits = hits;
        QTEST(f.averageText(), "average");
    }

    void figureRowsUnderTheMarkers()
    {
        const OmissionGrid grid = gridOf({u"x..xx."_s, u"......"_s});
        QCOMPARE(grid.rowCount(), 12);
        QCOMPARE(grid.markerRow(), 8);
        const QStringList labels = {u"出现次数"_s, u"平均遗漏"_s, u"最大连出"_s};
        const QStringList first = {u"3"_s, u"0.75"_s, u"2"_s};
        const QStringList second = {u"0"_s, u"6.00"_s, u"0"_s};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(grid.cellText(9 + k, 0), labels[k]);
            QCOMPARE(grid.cellText(9 + k, 6), first[k]);
            QCOMPARE(grid.cellText(9 + k, 7), second[k]);
            for (int col = 1; col < OmissionGrid::FixedColumns; ++col)
                QVERIFY(grid.cellText(9 + k, col).isEmpty());
        }
        QCOMPARE(grid.hitsRow(), 9);
        QCOMPARE(grid.averageRow(), 10);
        QCOMPARE(grid.streakRow(), 11);
        // The marker row keeps its place and stays empty without a star.
        QCOMPARE(grid.cellText(8, 0), QString());
        QCOMPARE(grid.cellText(8, 6), QString());
    }

    void fileOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("files");
        // Files 4, 2, 7, 5: current 1, 3, 0, 3; largest 2, 3, 4, 3; hits 3, 1, 2, 2.
        QTest::newRow("file") << u"file"_s << QList<int>{2, 4, 5, 7};
        QTest::newRow("current, ties by file") << u"current"_s << QList<int>{2, 5, 4, 7};
        QTest::newRow("largest") << u"largest"_s << QList<int>{7, 2, 5, 4};
        QTest::newRow("hits") << u"Hits"_s << QList<int>{4, 5, 7, 2};
    }
    void fileOrder()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, files);
        const OmissionGrid grid =
            gridOf({u"x..xx."_s, u"..x..."_s, u"x....x"_s, u"x.x..."_s}, {4, 2, 7, 5});
        const auto order = fileOrderNamed(name);
        QVERIFY(order);
        QList<int> shown;
        for (int col : orderedFileColumns(grid, *order))
            shown << grid.cellText(0, col).toInt();
        QCOMPARE(shown, files);
        QCOMPARE(fileOrderNamed(fileOrderName(*order)), order);
    }

    void unknownOrderNames()
    {
        QVERIFY(!fileOrderNamed(u""));
        QVERIFY(!fileOrderNamed(u"streak"));
        QVERIFY(!fileOrderNamed(u"当前遗漏"));
        QCOMPARE(fileOrderNamed(u" largest "), FileOrder::Largest);
    }

    void thresholdText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("threshold");
        QTest::newRow("number") << u"20"_s << 20;
        QTest::newRow("blanks") << u" 7 \r"_s << 7;
        QTest::newRow("none") << u"0"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("negative") << u"-3"_s << 0;
        QTest::newRow("largest") << u"9999"_s << 9999;
        QTest::newRow("too large") << u"10000"_s << 0;
        QTest::newRow("fraction") << u"2.5"_s << 0;
        QTest::newRow("text") << u"abc"_s << 0;
    }
    void thresholdText()
    {
        QFETCH(QString, text);
        QTEST(thresholdFrom(text), "threshold");
    }

    void filesAtTheThreshold()
    {
        // Current omissions 1, 6, 0, 2.
        const OmissionGrid grid = gridOf({u"x..xx."_s, u"......"_s, u".....x"_s, u"xx.x.."_s});
        QCOMPARE(filesAtThreshold(grid, 0), QStringList());
        QCOMPARE(filesAtThreshold(grid, 1), (QStringList{u"1"_s, u"2"_s, u"4"_s}));
        QCOMPARE(filesAtThreshold(grid, 2), (QStringList{u"2"_s, u"4"_s}));
        QCOMPARE(filesAtThreshold(grid, 6), QStringList{u"2"_s});
        QCOMPARE(filesAtThreshold(grid, 7), QStringList());
        QVERIFY(reachesThreshold(grid, 7, 6));
        QVERIFY(!reachesThreshold(grid, 7, 0));
        QVERIFY(!reachesThreshold(grid, 0, 1)); // the period column
        QVERIFY(!reachesThreshold(grid, 10, 1));
    }

    void history_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<int>>("omissions");
        QTest::addColumn<QList<int>>("lengths"); // length, count, length, count, ...
        QTest::newRow("mixed") << u"x..xx.x"_s << QList<int>{0, 1, 2, 0, 0, 1, 0}
                               << QList<int>{0, 2, 1, 1, 2, 1};
        QTest::newRow("run going on is not counted")
            << u"x.."_s << QList<int>{0, 1, 2} << QList<int>{0, 1};
        QTest::newRow("never hit") << u"..."_s << QList<int>{1, 2, 3} << QList<int>{};
        QTest::newRow("first hit after misses")
            << u"...x"_s << QList<int>{1, 2, 3, 0} << QList<int>{3, 1};
    }
    void history()
    {
        QFETCH(QString, pattern);
        QFETCH(QList<int>, omissions);
        QFETCH(QList<int>, lengths);
        const OmissionGrid grid = gridOf({pattern});
        const OmissionHistory h = historyOf(grid, 6);
        QCOMPARE(QList<int>(h.omissions.begin(), h.omissions.end()), omissions);
        QList<int> counted;
        qint32 hits = 0;
        for (const auto &[length, count] : h.lengths) {
            counted << length << count;
            hits += count;
        }
        QCOMPARE(counted, lengths);
        // Every hit ends one run.
        QCOMPARE(hits, ColumnFigures::of(grid.files[0]).hits);
        QVERIFY(historyOf(grid, 5).omissions.empty());
    }
};

QTEST_APPLESS_MAIN(TestGridAnalysis)
#include "tst_gridanalysis.moc"
