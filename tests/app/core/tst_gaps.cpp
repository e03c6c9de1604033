/*
 * Checks which periods are reported as missing between stored draws, first with GapFinder alone
 * and then through the program's --gaps output. Stored periods go to add() one by one in ascending
 * order, and a callback receives each missing period, or the bare date where a whole day has no
 * draw. The first stored period is where the search begins, so nothing before it is reported.
 */
#include "app/core/GapsCommand.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGaps : public QObject
{
    Q_OBJECT
private slots:
    void missingPeriods_data()
    {
        QTest::addColumn<QStringList>("stored"); // in text order, as the database hands them
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("no gap") << QStringList{u"20110713-001"_s, u"20110713-002"_s}
                                << QStringList{};
        QTest::newRow("a day with missing numbers")
            << QStringList{u"20110713-001"_s, u"20110713-002"_s, u"20110713-005"_s,
                           u"20110713-006"_s}
            << QStringList{u"20110713-003"_s, u"20110713-004"_s};
        QTest::newRow("a wholly missing day")
            << QStringList{u"20110713-120"_s, u"20110715-001"_s} << QStringList{u"20110714"_s};
        // 001 and 002 of the 15th are reported because a later day is expected to begin at 001,
        // unlike the first day.
        QTest::newRow("the day after a missing day starts late")
            << QStringList{u"20110713-120"_s, u"20110715-003"_s}
            << QStringList{u"20110714"_s, u"20110715-001"_s, u"20110715-002"_s};
        // 001 to 049 are not reported; only 052, between two stored numbers, is.
        QTest::newRow("first day starting late")
            << QStringList{u"20110713-050"_s, u"20110713-051"_s, u"20110713-053"_s}
            << QStringList{u"20110713-052"_s};
        // The 18th ends at 059, so 060 to 120 are not missing. Expected are the 57 periods 002 to
        // 058, built by a lambda called on the spot.
        QTest::newRow("a day ends at its highest stored number")
            << QStringList{u"20191218-001"_s, u"20191218-059"_s, u"20191219-001"_s}
            << (QStringList{} << [] {
                   QStringList l;
                   for (int n = 2; n <= 58; ++n)
                       l << u"20191218-%1"_s.arg(n, 3, 10, QChar(u'0'));
                   return l;
               }());
        QTest::newRow("over the turn of a year")
            << QStringList{u"20111231-120"_s, u"20120102-001"_s} << QStringList{u"20120101"_s};
        QTest::newRow("a leap day")
            << QStringList{u"20120228-120"_s, u"20120301-001"_s} << QStringList{u"20120229"_s};
        // A leading blank, a letter in the number, 31 February and plain text must neither be
        // reported nor break the gap between 001 and 003.
        QTest::newRow("periods of other forms are passed over")
            << QStringList{u" 20110713-009"_s, u"20110713-001"_s, u"20110713-00x"_s,
                           u"20110713-003"_s,  u"20110231-001"_s, u"第5期"_s}
            << QStringList{u"20110713-002"_s};
        QTest::newRow("one period") << QStringList{u"20110713-077"_s} << QStringList{};
        QTest::newRow("nothing stored") << QStringList{} << QStringList{};
    }
    void missingPeriods()
    {
        QFETCH(QStringList, stored);
        QStringList missing;
        // There is no closing call after the loop, so each gap has to be reported from within
        // add().
        GapFinder gaps([&](const QString &p) { missing << p; });
        for (const QString &p : stored)
            gaps.add(p.toUtf8());
        QTEST(missing, "missing");
    }

    void asAProcess()
    {
        TestInstallation inst;
        // One gap of each kind: 003 within a day, the whole 14th, and 001 at the start of the
        // 15th.
        const QList<Draw> draws{{0, u"20110713-002"_s, u"12345"_s},
                                {0, u"20110713-004"_s, u"12345"_s},
                                {0, u"20110715-002"_s, u"12345"_s}};
        QVERIFY(inst.db().storeDraws(draws).ok());
        const ProgramRun r = runQivTesk({u"--home"_s, inst.path(), u"--gaps"_s});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, u"20110713-003\n20110714\n20110715-001\n"_s);
        QVERIFY(r.err.isEmpty());
    }

    void noGapAndNoDraws()
    {
        TestInstallation inst;
        const ProgramRun empty = runQivTesk({u"--home"_s, inst.path(), u"--gaps"_s});
        QCOMPARE(empty.status, 0);
        QVERIFY(empty.out.isEmpty());
        // The same home with draws but no gap must be as silent as the empty one.
        inst.addCyclingDraws(130);
        const ProgramRun full = runQivTesk({u"--home"_s, inst.path(), u"--gaps"_s});
        QCOMPARE(full.status, 0);
        QVERIFY(full.out.isEmpty());
        QVERIFY(full.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGaps)
#include "tst_gaps.moc"
