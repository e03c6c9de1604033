/*
 * Checks which draws are found missing between the periods of a grid, a period being a date and a
 * three-digit draw number. WindowGaps::of lists single draws as periods and wholly absent days as
 * bare dates, and summary counts the two kinds separately, leaving out a kind that has none.
 */
#include "app/core/WindowGaps.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestWindowGaps : public QObject
{
    Q_OBJECT
private slots:
    void missing_data()
    {
        QTest::addColumn<QStringList>("periods");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << QStringList{u"20110713-001"_s, u"20110713-002"_s} << QStringList{}
                              << QString();
        QTest::newRow("inside a day")
            << QStringList{u"20110713-001"_s, u"20110713-002"_s, u"20110713-005"_s}
            << QStringList{u"20110713-003"_s, u"20110713-004"_s} << u"缺 2 期"_s;
        // Counting starts at the first draw held, so 001 to 049 are not missing.
        QTest::newRow("the first day from its first draw")
            << QStringList{u"20110713-050"_s, u"20110713-052"_s} << QStringList{u"20110713-051"_s}
            << u"缺 1 期"_s;
        // 14 July has no draw at all and is listed once, as a day; 15 July has begun, so its 001
        // is listed singly.
        QTest::newRow("a whole day, and the next day's first")
            << QStringList{u"20110713-120"_s, u"20110715-002"_s}
            << QStringList{u"20110714"_s, u"20110715-001"_s} << u"缺 1 期 1 天"_s;
        QTest::newRow("new year") << QStringList{u"20111231-120"_s, u"20120102-001"_s}
                                  << QStringList{u"20120101"_s} << u"缺 1 天"_s;
        // 20110712-050 neither restarts the run nor opens a gap: 003 still follows 002, and only
        // 004 is missing.
        QTest::newRow("an older draw among a day's run passed over")
            << QStringList{u"20110713-001"_s, u"20110713-002"_s, u"20110712-050"_s,
                           u"20110713-003"_s, u"20110713-005"_s}
            << QStringList{u"20110713-004"_s} << u"缺 1 期"_s;
        // A day may open with 000, and the count then goes on from there: 001 and 002 are absent
        // before 003.
        QTest::newRow("a day's draw 999, the next day's 000")
            << QStringList{u"20110713-999"_s, u"20110714-000"_s, u"20110714-003"_s}
            << QStringList{u"20110714-001"_s, u"20110714-002"_s} << u"缺 2 期"_s;
        // 2011071-0002 has the length of a period but its dash in the wrong place, and 20110230 is
        // no calendar date.
        QTest::newRow("other forms passed over")
            << QStringList{u"abc"_s, u"20110713-001"_s, u"2011071-0002"_s, u"20110230-001"_s,
                           u"20110713-003"_s}
            << QStringList{u"20110713-002"_s} << u"缺 1 期"_s;
    }
    void missing()
    {
        QFETCH(QStringList, periods);
        QList<Draw> draws;
        // Ids run from 1 in list order; the digits are the same throughout, as only the periods
        // matter here.
        for (const QString &p : periods)
            draws.append({draws.size() + 1, p, u"12345"_s});
        OmissionGrid grid;
        grid.draws = DrawRows(draws);
        const WindowGaps gaps = WindowGaps::of(grid);
        QTEST(gaps.missing, "missing");
        QTEST(gaps.summary(), "summary");
        QCOMPARE(gaps.isEmpty(), gaps.missing.isEmpty());
        // A missing day adds one entry, however many draws it stands for, so the counts add up to
        // the list's length: 1 + 1 = 2 in the whole-day row.
        QCOMPARE(gaps.draws + gaps.days, gaps.missing.size());
    }
};

QTEST_APPLESS_MAIN(TestWindowGaps)
#include "tst_windowgaps.moc"
