/*
 * Checks the tick interval chosen for a span, and the two kinds of scale built on it: one from
 * zero to above a largest value, one between two fixed ends. Each test takes its rows from the
 * _data slot of the same name, which Qt Test runs first.
 */
#include "app/core/AxisScale.h"

#include <QTest>

using Ticks = std::vector<qint64>;
// Lets QVariant carry the vector, which addColumn and QFETCH need for the ticks column.
Q_DECLARE_METATYPE(Ticks)

// The charts' axes count whole draws, misses and hits: every tick must be a whole number, or a
// gridline at 2.25 reads as 2.
class TestAxisScale : public QObject
{
    Q_OBJECT
private slots:
    void intervalFor_data()
    {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<qint64>("interval");
        // The rows sit at the edges where the interval changes: it is the smallest of 1, 2, 5, 10,
        // 20 and so on that covers the span in at most ten steps. 20 by twos is ten steps, but 21
        // would need more, so it goes to fives.
        QTest::newRow("nothing") << qint64(0) << qint64(1);
        QTest::newRow("10 by ones") << qint64(10) << qint64(1);
        QTest::newRow("11 by twos") << qint64(11) << qint64(2);
        QTest::newRow("20 by twos") << qint64(20) << qint64(2);
        QTest::newRow("21 by fives") << qint64(21) << qint64(5);
        QTest::newRow("50 by fives") << qint64(50) << qint64(5);
        QTest::newRow("51 by tens") << qint64(51) << qint64(10);
        QTest::newRow("119 by twenties") << qint64(119) << qint64(20);
        QTest::newRow("999 by hundreds") << qint64(999) << qint64(100);
        QTest::newRow("a million draws") << qint64(1'000'001) << qint64(200'000);
    }
    void intervalFor()
    {
        QFETCH(qint64, span);
        QFETCH(qint64, interval);
        QCOMPARE(AxisScale::intervalFor(span), interval);
    }

    // From 0 to above the largest value: a peak of 8 stands under a tick of its own.
    void upTo_data()
    {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<Ticks>("ticks");
        QTest::newRow("all hits") << qint64(0) << qint64(1) << Ticks{0, 1};
        QTest::newRow("a peak of 8")
            << qint64(8) << qint64(9) << Ticks{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("a peak of 9")
            << qint64(9) << qint64(10) << Ticks{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // Ones would need eleven steps to pass 10, so the interval becomes 2 and the top is 12,
        // the next multiple above the peak.
        QTest::newRow("a peak of 10") << qint64(10) << qint64(12) << Ticks{0, 2, 4, 6, 8, 10, 12};
        QTest::newRow("a peak of 37")
            << qint64(37) << qint64(40) << Ticks{0, 5, 10, 15, 20, 25, 30, 35, 40};
        QTest::newRow("a peak of 120")
            << qint64(120) << qint64(140) << Ticks{0, 20, 40, 60, 80, 100, 120, 140};
    }
    void upTo()
    {
        QFETCH(qint64, largest);
        QFETCH(qint64, high);
        QFETCH(Ticks, ticks);
        const AxisScale scale = AxisScale::upTo(largest);
        QCOMPARE(scale.low, 0);
        QCOMPARE(scale.high, high);
        // Strictly above: a top equal to the peak would fail here.
        QVERIFY(scale.high > largest);
        QCOMPARE(scale.ticks(), ticks);
    }

    // Exactly the draws of the window: the ticks on the multiples of the interval inside it.
    void between_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<Ticks>("ticks");
        QTest::newRow("two draws") << qint64(1) << qint64(2) << Ticks{1, 2};
        QTest::newRow("ten draws")
            << qint64(1) << qint64(10) << Ticks{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("thirty draws") << qint64(1) << qint64(30) << Ticks{5, 10, 15, 20, 25, 30};
        QTest::newRow("120 draws") << qint64(1) << qint64(120) << Ticks{20, 40, 60, 80, 100, 120};
        QTest::newRow("lengths 0 to 9")
            << qint64(0) << qint64(9) << Ticks{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // The ends stay as given and need not carry a tick: 23 is the top, but the last multiple
        // of 5 inside is 20.
        QTest::newRow("lengths 0 to 23") << qint64(0) << qint64(23) << Ticks{0, 5, 10, 15, 20};
        // A span of 0 still has the interval 1, so the single value gets its tick.
        QTest::newRow("one length") << qint64(0) << qint64(0) << Ticks{0};
    }
    void between()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(Ticks, ticks);
        const AxisScale scale = AxisScale::between(first, last);
        QCOMPARE(scale.low, first);
        QCOMPARE(scale.high, last);
        QCOMPARE(scale.ticks(), ticks);
    }
};

// Only arithmetic is tested, so no application object is made.
QTEST_APPLESS_MAIN(TestAxisScale)
#include "tst_axisscale.moc"
