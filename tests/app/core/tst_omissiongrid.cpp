/*
 * Checks how the grid ties stars and columns to file numbers. File columns come after six fixed
 * draw columns, so the first file sits in column 6. A star on a file is kept by file number and
 * one on a draw column by column index, and markedColumns joins both into screen columns. Deleting
 * a file has to renumber the columns, the stars and the range together.
 */
#include "app/core/GridBuilder.h"
#include "app/core/OmissionGrid.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two draws and a column for each file id given, in that order.
OmissionGrid gridOf(const QList<int> &ids)
{
    OmissionGrid grid;
    grid.draws =
        DrawRows({Draw{1, u"20110713-001"_s, u"12345"_s}, Draw{2, u"20110713-002"_s, u"67890"_s}});
    QList<NumberFile> files;
    for (int id : ids)
        files.append(NumberFile{id, u"90"_s}); // the second draw's code: a miss, then a hit
    grid.files = GridBuilder::fileColumns(grid.draws, files, PositionPair{4, 5});
    // Without ids the range becomes 1 to 0, which is empty, and first() and last() aren't called
    // on an empty list.
    grid.range = FileRangeRequest{ids.isEmpty() ? 1 : ids.first(), ids.isEmpty() ? 0 : ids.last(),
                                  PositionPair{4, 5}};
    return grid;
}

QList<int> idsOf(const OmissionGrid &grid)
{
    QList<int> ids;
    for (const OmissionColumn &c : grid.files) {
        ids << c.fileId;
        // The extra -1 makes the comparison in the caller fail when a header and its file number
        // have drifted apart, as after a renumbering that updates just one of them.
        if (c.header != QString::number(c.fileId))
            ids << -1; // a header that names another file
    }
    return ids;
}

} // namespace

// The grid's file columns know their files: stars and deletions follow the file, not the column.
class TestOmissionGrid : public QObject
{
    Q_OBJECT
private slots:
    void markersFollowTheFile()
    {
        OmissionGrid grid = gridOf({11, 12, 13});
        // Files 11, 12 and 13 are in columns 6, 7 and 8.
        grid.toggleMarker(7);  // file 12
        grid.toggleMarker(2);  // a draw column
        grid.toggleMarker(99); // no such column
        QCOMPARE(grid.markedFiles, std::set<int>{12});
        QCOMPARE(grid.markedDrawColumns, std::set<int>{2});
        QCOMPARE(grid.markedColumns(), (std::set<int>{2, 7}));
        QCOMPARE(grid.cellText(grid.markerRow(), 7), u"★"_s);
        QVERIFY(grid.cellText(grid.markerRow(), 6).isEmpty());
        // The same file in another column keeps its star.
        std::swap(grid.files[0], grid.files[1]);
        QCOMPARE(grid.markedColumns(), (std::set<int>{2, 6}));
        // File 12 has moved to column 6, so this second toggle takes its star away.
        grid.toggleMarker(6);
        QVERIFY(grid.markedFiles.empty());
    }

    void fileAndColumn()
    {
        const OmissionGrid grid = gridOf({1, 2, 5});
        QCOMPARE(grid.fileId(8), 5);
        // Column 3 is a draw column and 9 lies past the last file; both give 0, which is no file
        // number. For a file that isn't shown, columnOf gives -1.
        QCOMPARE(grid.fileId(3), 0);
        QCOMPARE(grid.fileId(9), 0);
        QCOMPARE(grid.columnOf(5), 8);
        QCOMPARE(grid.columnOf(3), -1);
    }

    void deletion_data()
    {
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QList<int>>("markedAfter");
        QTest::addColumn<int>("highAfter");
        // Files above the deleted one move down by one: with 3 gone, 4 becomes 3 and its star goes
        // along.
        QTest::newRow("middle file") << QList<int>{1, 2, 3, 4} << QList<int>{2, 4} << 3
                                     << QList<int>{1, 2, 3} << QList<int>{2, 3} << 3;
        // The star on 5 goes with its file. The 5 marked afterwards is the former 6.
        QTest::newRow("its own star goes") << QList<int>{5, 6, 7} << QList<int>{5, 6} << 5
                                           << QList<int>{5, 6} << QList<int>{5} << 6;
        QTest::newRow("last file")
            << QList<int>{1, 2} << QList<int>{1} << 2 << QList<int>{1} << QList<int>{1} << 1;
        // The gap stays: 2 and 5 become 1 and 4, since each number drops by one and the files
        // aren't numbered afresh.
        QTest::newRow("across a gap")
            << QList<int>{1, 2, 5} << QList<int>{5} << 1 << QList<int>{1, 4} << QList<int>{4} << 4;
    }
    void deletion()
    {
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, marked);
        QFETCH(int, deleted);
        QFETCH(QList<int>, after);
        QFETCH(QList<int>, markedAfter);
        QFETCH(int, highAfter);
        OmissionGrid grid = gridOf(shown);
        // toggleMarker takes a screen column, so the file number is translated first.
        for (int id : marked)
            grid.toggleMarker(grid.columnOf(id));
        // A star on a draw column, which the deletion must leave alone.
        grid.toggleMarker(0);
        grid.removeDeletedFile(deleted);
        QCOMPARE(idsOf(grid), after);
        QCOMPARE(grid.markedFiles, std::set<int>(markedAfter.begin(), markedAfter.end()));
        QCOMPARE(grid.markedDrawColumns, std::set<int>{0});
        QCOMPARE(grid.range.high, highAfter);
    }
};

QTEST_GUILESS_MAIN(TestOmissionGrid)
#include "tst_omissiongrid.moc"
