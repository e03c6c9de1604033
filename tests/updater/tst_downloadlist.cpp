/*
 * Drives a DownloadList through a table of row counts and completed rows, then through several
 * resets of one list. completeness() fills a fresh list from entries(), marks the rows the table
 * names, and compares the flags and the two summaries with it. The summaries are compared apart
 * because neither follows from the other.
 */
#include "updater/core/DownloadList.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Numbers start at 1 while list rows start at 0: row 1 holds file2 with size text 200, which
// resetStartsOver() relies on.
QList<FileEntry> entries(int n)
{
    QList<FileEntry> list;
    for (int i = 1; i <= n; ++i)
        list.append({u"file%1"_s.arg(i), QString::number(i * 100), u"app"_s, {}});
    return list;
}

} // namespace

// A download run's rows and what the install reads from them.
class TestDownloadList : public QObject
{
    Q_OBJECT
private slots:
    void completeness_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("complete");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("last");
        // With no rows allComplete() is true and lastComplete() false, so an empty list looks
        // finished to a caller that asks only the first.
        QTest::newRow("none listed") << 0 << QList<int>{} << QList<bool>{} << true << false;
        QTest::newRow("nothing done")
            << 2 << QList<int>{} << QList<bool>{false, false} << false << false;
        QTest::newRow("last only")
            << 3 << QList<int>{2} << QList<bool>{false, false, true} << false << true;
        QTest::newRow("all") << 2 << QList<int>{0, 1} << QList<bool>{true, true} << true << true;
        // Rows -1 and 2 lie just outside 0 to 1: setComplete() must return false for them, and row
        // 0 after them must still take effect.
        QTest::newRow("rows that do not exist")
            << 2 << QList<int>{-1, 2, 0} << QList<bool>{true, false} << false << false;
    }
    void completeness()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, complete);
        QFETCH(QList<bool>, flags);
        QFETCH(bool, all);
        QFETCH(bool, last);
        DownloadList list;
        list.reset(entries(rows));
        for (int row : complete)
            QCOMPARE(list.setComplete(row), row >= 0 && row < rows);
        QCOMPARE(list.completeFlags(), flags);
        QCOMPARE(list.allComplete(), all);
        QCOMPARE(list.lastComplete(), last);
    }

    void resetStartsOver()
    {
        DownloadList list;
        list.reset(entries(3));
        list.setComplete(0);
        list.reset(entries(2));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.row(1).name, u"file2"_s);
        QCOMPARE(list.row(1).sizeText, u"200"_s);
        // Row 0 was complete before the second reset, and that flag must not pass to the new row
        // 0.
        QCOMPARE(list.completeFlags(), (QList<bool>{false, false}));
        list.reset({});
        QVERIFY(list.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDownloadList)
#include "tst_downloadlist.moc"
