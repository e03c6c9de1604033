/*
 * Checks the figures, column orders, thresholds and omission histories taken from an omission
 * grid. gridOf() turns patterns of hits and misses into draws and number files and lets
 * GridBuilder::fileColumns() work out the columns, so no database is needed and the expected
 * values can be counted off the patterns. Column 0 holds periods and captions, and file columns
 * start at 6, in the order of the patterns.
 */
#include "app/core/GridAnalysis.h"
#include "app/core/GridBuilder.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace GridAnalysis;

namespace {

// A grid of as many draws as the patterns are long (x a hit, . a miss, oldest first), one file
// column per pattern; files are numbered 1, 2, ... unless numbers are given.
OmissionGrid gridOf(const QStringList &patterns, QList<int> ids = {})
{
    // Draw i ends in the two digits of i, so each draw has a code of its own: draw 3 is 00003 with
    // code 03. This holds for up to 100 draws.
    QList<Draw> draws;
    // The first pattern sets the number of draws, so the others should be equally long; value(0)
    // gives no draws for an empty list.
    for (qsizetype i = 0; i < patterns.value(0).size(); ++i)
        draws.append({i + 1, u"20110713-%1"_s.arg(i + 1, 3, 10, QChar(u'0')),
                      u"000%1"_s.arg(i, 2, 10, QChar(u'0'))});
    OmissionGrid grid;
    grid.draws = DrawRows(draws);
    // File k holds the two-codes of the draws its pattern hits.
    QList<NumberFile> files;
    for (qsizetype k = 0; k < patterns.size(); ++k) {
        QStringList codes;
        for (qsizetype i = 0; i < patterns[k].size(); ++i) {
            if (patterns[k][i] == u'x')
                codes << u"%1"_s.arg(i, 2, 10, QChar(u'0'));
        }
        // A pattern without hits gets code 99, which no draw has as long as the patterns are
        // shorter than 100.
        files.append({ids.value(k, int(k) + 1), codes.isEmpty() ? u"99"_s : codes.join(u' ')});
    }
    // Positions 4 and 5 are the last two of the five digits, where the draw's index was put.
    grid.files = GridBuilder::fileColumns(grid.draws, files, PositionPair{4, 5});
    return grid;
}

} // namespace

class TestGridAnalysis : public QObject
{
    Q_OBJECT
private slots:
    void figureRowsUnderTheMarkers()
    {
        const OmissionGrid grid = gridOf({u"x..xx."_s, u"......"_s});
        // Six draws, two rows of omission figures, the marker row and three rows of figures make
        // 12.
        QCOMPARE(grid.rowCount(), 12);
        QCOMPARE(grid.markerRow(), 8);
        QCOMPARE(grid.hitsRow(), 9);
        QCOMPARE(grid.averageRow(), 10);
        QCOMPARE(grid.streakRow(), 11);
        const QStringList labels = {u"出现次数"_s, u"平均遗漏"_s, u"最大连出"_s};
        // x..xx. has 3 hits and 3 misses; the average is 3 / (3 + 1) = 0.75, and the longest run
        // of hits is 2.
        const QStringList first = {u"3"_s, u"0.75"_s, u"2"_s};
        // Without a hit the divisor is 0 + 1, so six misses give 6.00 and there is no division by
        // zero.
        const QStringList second = {u"0"_s, u"6.00"_s, u"0"_s};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(grid.cellText(9 + k, 0), labels[k]);
            QCOMPARE(grid.cellText(9 + k, 6), first[k]);
            QCOMPARE(grid.cellText(9 + k, 7), second[k]);
            for (int col = 1; col < OmissionGrid::FixedColumns; ++col)
                QVERIFY(grid.cellText(9 + k, col).isEmpty());
        }
        // The marker row keeps its place and stays empty without a star.
        QCOMPARE(grid.cellText(8, 0), QString());
        QCOMPARE(grid.cellText(8, 6), QString());
        // The row above the marker still shows the longest run of misses, the two after the first
        // hit.
        QCOMPARE(grid.cellText(7, 6), u"2"_s);
    }

    void fileOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("files");
        // Files 4, 2, 7, 5: current 1, 3, 0, 3; largest 2, 3, 4, 3; hits 3, 1, 2, 2.
        QTest::newRow("file") << u"file"_s << QList<int>{2, 4, 5, 7};
        // Largest first. Files 2 and 5 both stand at 3, so the lower number leads.
        QTest::newRow("current, ties by file") << u"current"_s << QList<int>{2, 5, 4, 7};
        QTest::newRow("largest") << u"largest"_s << QList<int>{7, 2, 5, 4};
        // Blanks around the name and capitals are accepted.
        QTest::newRow("hits, as info.ini may write it") << u" Hits "_s << QList<int>{4, 5, 7, 2};
    }
    void fileOrder()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, files);
        // The numbers are out of order on purpose, so that sorting by file differs from leaving
        // the columns as they are.
        const OmissionGrid grid =
            gridOf({u"x..xx."_s, u"..x..."_s, u"x....x"_s, u"x.x..."_s}, {4, 2, 7, 5});
        const auto order = windowOrderNamed(name);
        QVERIFY(order);
        QList<int> shown;
        // The order comes as grid columns, which fileId() turns back into file numbers.
        for (int col : orderedFileColumns(grid, *order))
            shown << grid.fileId(col);
        QCOMPARE(shown, files);
    }

    void noWindowOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("streak, only on the command line") << u"streak"_s;
        QTest::newRow("a caption") << u"当前遗漏"_s;
    }
    void noWindowOrder()
    {
        QFETCH(QString, name);
        QCOMPARE(windowOrderNamed(name), std::nullopt);
    }

    // Whole numbers from 1 to 9999 count, with blanks around them allowed. Anything else gives 0,
    // so 10000 is not cut down to 9999.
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
        // Files 3, 4, 8, 9 with current omissions 1, 6, 0, 2.
        const OmissionGrid grid =
            gridOf({u"x..xx."_s, u"......"_s, u".....x"_s, u"xx.x.."_s}, {3, 4, 8, 9});
        using Ids = std::vector<int>;
        // A threshold of 0 means none is set: no file is named, although every omission is at
        // least 0.
        QCOMPARE(filesAtThreshold(grid, 0), Ids());
        QCOMPARE(filesAtThreshold(grid, 1), (Ids{3, 4, 9}));
        // An omission equal to the threshold counts, so file 9 with 2 is in.
        QCOMPARE(filesAtThreshold(grid, 2), (Ids{4, 9}));
        QCOMPARE(filesAtThreshold(grid, 6), Ids{4});
        QCOMPARE(filesAtThreshold(grid, 7), Ids());
        // Column 7 is the second file, number 4, whose current omission is 6.
        QVERIFY(reachesThreshold(grid, 7, 6));
        QVERIFY(!reachesThreshold(grid, 7, 0));
        QVERIFY(!reachesThreshold(grid, 0, 1)); // the period column
        // The four files fill columns 6 to 9, so 10 lies just past the last one and must be
        // refused.
        QVERIFY(!reachesThreshold(grid, 10, 1));
    }

    void history_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<int>>("omissions");
        QTest::addColumn<QList<int>>("lengths"); // length, count, length, count, ...
        // The hits end runs of 0, 2, 0 and 1 misses: length 0 twice, 1 once and 2 once, listed by
        // rising length.
        QTest::newRow("mixed") << u"x..xx.x"_s << QList<int>{0, 1, 2, 0, 0, 1, 0}
                               << QList<int>{0, 2, 1, 1, 2, 1};
        // The two misses at the end have no hit to close them, so they show in the omissions but
        // not in the lengths.
        QTest::newRow("run going on is not counted")
            << u"x.."_s << QList<int>{0, 1, 2} << QList<int>{0, 1};
        QTest::newRow("never hit") << u"..."_s << QList<int>{1, 2, 3} << QList<int>{};
        // Misses before the first hit do count as a run once that hit comes.
        QTest::newRow("first hit after misses")
            << u"...x"_s << QList<int>{1, 2, 3, 0} << QList<int>{3, 1};
    }
    void history()
    {
        QFETCH(QString, pattern);
        QFETCH(QList<int>, omissions);
        QFETCH(QList<int>, lengths);
        const OmissionGrid grid = gridOf({pattern});
        // Column 6 is the only file column of this grid.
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
        QCOMPARE(hits, grid.files[0].stats.hits);
        // Column 5 is the last one before the files and has no history.
        QVERIFY(historyOf(grid, 5).omissions.empty());
    }
};

// These tests need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestGridAnalysis)
#include "tst_gridanalysis.moc"
