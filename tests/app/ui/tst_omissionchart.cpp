/*
 * Checks the chart window of a single file: its omission line over the draws, the bars counting
 * how long the omissions before hits were, the figures and the axis ticks. The tests open charts
 * by double-clicking a grid header, from the context menu or by a direct call, then find them
 * among the form's children and read series and axes back as plain lists. The threshold is set
 * before a chart is opened, since the chart draws its threshold line from it. Expected values
 * follow from draws that cycle through ten digits, so a file hit by one digit is hit every tenth
 * draw.
 */
#include "app/ui/OmissionChart.h"
#include "tests/app/ui/AnalysisWindow.h"
#include "tests/app/ui/GridClicks.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QValueAxis>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The column is a logical index, which sectionViewportPosition turns into the place shown even
// after sorting. Clicking the centre keeps away from the section's edges, where a double click
// goes to the resize handle instead.
void doubleClickHeader(AnalysisWindow &w, int column)
{
    QHeaderView *header = w.header();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Finds hidden charts as well, so an empty list means the charts were destroyed and not just
// closed from view.
QList<OmissionChart *> charts(const AnalysisWindow &w)
{
    return w.form->findChildren<OmissionChart *>();
}

QList<QPointF> points(QAbstractSeries *series)
{
    // Any other kind of series, or null, gives an empty list, so the comparison fails instead of
    // crashing.
    auto *line = qobject_cast<QLineSeries *>(series);
    return line ? line->points() : QList<QPointF>{};
}

// The heights of the one set of bars, from the first bar on.
QList<qreal> barValues(QChart *chart)
{
    auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
    // Anything but exactly one set of bars yields an empty list, which no expected list matches.
    QBarSet *set = bars && bars->barSets().size() == 1 ? bars->barSets().first() : nullptr;
    QList<qreal> values;
    for (int k = 0; set && k < set->count(); ++k)
        values << set->at(k);
    return values;
}

// The values the axis puts ticks and labels at: from its anchor every interval, inside its range.
// None for an axis that spreads a number of ticks evenly over its range, whatever they fall on.
QList<qreal> ticksOf(QChart *chart, Qt::Orientation orientation)
{
    auto *axis = qobject_cast<QValueAxis *>(chart->axes(orientation).value(0));
    // An interval of 0 or less would never carry the loop below past the maximum.
    if (!axis || axis->tickType() != QValueAxis::TicksDynamic || axis->tickInterval() <= 0)
        return {};
    const qreal step = axis->tickInterval();
    QList<qreal> ticks;
    // Rounds up to the first tick inside the range. With anchor 0, a range from 1 and a step of 5,
    // ceil(0.2) * 5 gives 5; a range from -0.5 with step 1 starts at 0.
    for (qreal tick =
             axis->tickAnchor() + std::ceil((axis->min() - axis->tickAnchor()) / step) * step;
         tick <= axis->max(); tick += step)
        ticks << tick;
    return ticks;
}

// The last value is included. Whole steps add up exactly in floating point; a fractional step
// could miss the end.
QList<qreal> range(qreal first, qreal last, qreal step = 1)
{
    QList<qreal> values;
    for (qreal v = first; v <= last; v += step)
        values << v;
    return values;
}

// File 3 over 30 cycling draws: hit by 22222, at draws 3, 13 and 23.
QList<QPointF> file3Omissions()
{
    QList<QPointF> expected;
    int run = 0;
    for (int i = 0; i < 30; ++i) {
        // The index counts from 0 and the chart's draws from 1: the points begin (1, 1), (2, 2),
        // (3, 0) and end at (30, 7), seven draws after the hit at draw 23.
        run = i % 10 == 2 ? 0 : run + 1;
        expected << QPointF(i + 1, run);
    }
    return expected;
}

} // namespace

class TestOmissionChart : public QObject
{
    Q_OBJECT
private slots:
    void doubleClickOnAHeaderOpensTheFilesChart()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(6));
        w.ui->thresholdBox->setValue(5);
        doubleClickHeader(w, w.columnOf(3));
        QCOMPARE(charts(w).size(), 1);
        OmissionChart *chart = charts(w).first();
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->windowTitle(), u"第 3 组遗漏走势"_s);
        // The average counts the unfinished run too: misses of 2, 9, 9 and the current 7 make 27
        // over four runs, 6.75.
        QCOMPARE(chart->findChild<QLabel *>(u"figures"_s)->text(),
                 u"最近 30 期：出现次数 3，当前遗漏 7，最大遗漏 9，平均遗漏 6.75，最大连出 1"_s);

        QChart *line = chart->findChild<QChartView *>(u"omissionChart"_s)->chart();
        QCOMPARE(line->title(), u"遗漏走势"_s);
        const QList<QAbstractSeries *> lines = line->series();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]->name(), u"遗漏"_s);
        QCOMPARE(points(lines[0]), file3Omissions());
        QCOMPARE(lines[1]->name(), u"提醒线"_s);
        QCOMPARE(points(lines[1]), (QList<QPointF>{{1, 5}, {30, 5}}));

        // Hits after 2 misses (the window's first) and twice after 9.
        QChart *lengths = chart->findChild<QChartView *>(u"lengthChart"_s)->chart();
        QCOMPARE(lengths->title(), u"遗漏分布"_s);
        QCOMPARE(lengths->series().size(), 1);
        // The bar's position is the omission's length. The current run of 7 has no bar, because no
        // hit has ended it yet.
        QCOMPARE(barValues(lengths), (QList<qreal>{0, 0, 1, 0, 0, 0, 0, 0, 0, 2}));
        QCOMPARE(qobject_cast<QBarSeries *>(lengths->series().first())->barSets().first()->label(),
                 u"次数"_s);
        QCOMPARE(lengths->axes(Qt::Horizontal).first()->titleText(), u"中出前的遗漏"_s);
        QCOMPARE(lengths->axes(Qt::Vertical).first()->titleText(), u"次数"_s);
        QCOMPARE(line->axes(Qt::Horizontal).first()->titleText(), u"期数（由早到晚）"_s);
        QCOMPARE(line->axes(Qt::Vertical).first()->titleText(), u"遗漏"_s);

        // 关闭 closes it.
        QPushButton *close = nullptr;
        for (QPushButton *b : chart->findChildren<QPushButton *>()) {
            if (b->text() == u"关闭"_s)
                close = b;
        }
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // The chart may be deleted only once the event loop runs, so the check waits for it to
        // disappear.
        QTRY_VERIFY(charts(w).isEmpty());
    }

    // Every tick falls on a whole draw, miss or hit, spaced 1, 2, 5, 10, ... by the range, so a
    // peak reads as what it is; the bars stand for every length from 0 to the longest.
    void axesTickOnWholeNumbers_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QList<qreal>>("drawTicks");
        QTest::addColumn<QList<qreal>>("omissionTicks");
        QTest::addColumn<QList<qreal>>("bars");
        QTest::addColumn<QList<qreal>>("lengthTicks");
        QTest::addColumn<QList<qreal>>("countTicks");
        // File 3 is hit by 22222: misses 1 2, a hit, and so on.
        QTest::newRow("5 draws") << 5 << 0 << range(1, 5) << range(0, 3) << QList<qreal>{0, 0, 1}
                                 << range(0, 2) << range(0, 2);
        // The longest omission, 9, lies under a top tick of 10, and the highest bar, 2, under 3.
        // The threshold of 5 is lower than the longest omission and does not stretch the axis.
        QTest::newRow("30 draws") << 30 << 5 << range(5, 30, 5) << range(0, 10)
                                  << QList<qreal>{0, 0, 1, 0, 0, 0, 0, 0, 0, 2} << range(0, 9)
                                  << range(0, 3);
        // Here the threshold sets the height: the omissions still peak at 9, but the line at 15
        // needs ticks up to 16. Of the 12 hits, one follows 2 misses and 11 follow 9.
        QTest::newRow("120 draws, threshold 15")
            << 120 << 15 << range(20, 120, 20) << range(0, 16, 2)
            << QList<qreal>{0, 0, 1, 0, 0, 0, 0, 0, 0, 11} << range(0, 9) << range(0, 12, 2);
    }
    void axesTickOnWholeNumbers()
    {
        QFETCH(int, draws);
        QFETCH(int, threshold);
        QFETCH(QList<qreal>, drawTicks);
        QFETCH(QList<qreal>, omissionTicks);
        QFETCH(QList<qreal>, bars);
        QFETCH(QList<qreal>, lengthTicks);
        QFETCH(QList<qreal>, countTicks);
        AnalysisWindow w(AnalysisWindow::numberedFiles(6), draws);
        w.ui->thresholdBox->setValue(threshold);
        doubleClickHeader(w, w.columnOf(3));
        QCOMPARE(charts(w).size(), 1);
        OmissionChart *chart = charts(w).first();
        QChart *line = chart->findChild<QChartView *>(u"omissionChart"_s)->chart();
        QCOMPARE(ticksOf(line, Qt::Horizontal), drawTicks);
        QCOMPARE(ticksOf(line, Qt::Vertical), omissionTicks);
        // The line runs from the first draw to the last, the largest value under the top tick.
        auto *x = qobject_cast<QValueAxis *>(line->axes(Qt::Horizontal).first());
        // The axis begins at draw 1 even where the first tick comes later, at 5 for 30 draws and
        // at 20 for 120.
        QCOMPARE(x->min(), 1.0);
        QCOMPARE(x->max(), qreal(draws));
        QCOMPARE(qobject_cast<QValueAxis *>(line->axes(Qt::Vertical).first())->max(),
                 omissionTicks.last());
        QChart *lengths = chart->findChild<QChartView *>(u"lengthChart"_s)->chart();
        QCOMPARE(barValues(lengths), bars);
        QCOMPARE(ticksOf(lengths, Qt::Horizontal), lengthTicks);
        QCOMPARE(ticksOf(lengths, Qt::Vertical), countTicks);
        // Bar k is drawn at k: half a bar's room either side of the first and the last.
        auto *under = qobject_cast<QValueAxis *>(lengths->axes(Qt::Horizontal).first());
        QCOMPARE(under->min(), -0.5);
        // Ten bars stand for lengths 0 to 9, so the axis ends at 9.5.
        QCOMPARE(under->max(), qreal(bars.size()) - 0.5);
    }

    void menuEntryOpensTheChartOfTheCurrentFile()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(6));
        // The press picks the file: triggering the entry later passes no column, so the chart must
        // open for the column pressed here.
        GridClicks::rightPress(*w.form, 4, w.columnOf(5));
        GridClicks::rightRelease(*w.form, 4, w.columnOf(5));
        QTRY_VERIFY(w.ui->menuoffg->isVisible());
        QAction *entry = w.ui->chartthis;
        QCOMPARE(entry->text(), u"遗漏走势图"_s);
        QVERIFY(w.ui->menuoffg->actions().contains(entry));
        w.ui->menuoffg->hide();
        entry->trigger();
        QCOMPARE(charts(w).size(), 1);
        QCOMPARE(charts(w).first()->windowTitle(), u"第 5 组遗漏走势"_s);
        // No threshold: no threshold line.
        const QList<QAbstractSeries *> lines =
            charts(w).first()->findChild<QChartView *>(u"omissionChart"_s)->chart()->series();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0]->name(), u"遗漏"_s);
    }

    void sortedHeaderOpensItsOwnFile()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        // Shown second: file 11.
        const int column = w.header()->logicalIndex(OmissionGrid::FixedColumns + 1);
        doubleClickHeader(w, column);
        QCOMPARE(charts(w).size(), 1);
        QCOMPARE(charts(w).first()->windowTitle(), u"第 11 组遗漏走势"_s);
    }

    void noChartForThePeriodAndDigitColumns()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        // Called directly, without a click, so openChart itself has to turn these columns away.
        for (int column = 0; column < OmissionGrid::FixedColumns; ++column)
            w.analysis()->openChart(column);
        QVERIFY(charts(w).isEmpty());
    }

    void severalChartsSideBySide()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        doubleClickHeader(w, w.columnOf(1));
        doubleClickHeader(w, w.columnOf(2));
        QCOMPARE(charts(w).size(), 2);
        // They keep what they showed while the grid goes on.
        QVERIFY(w.addDraws(30, 1));
        QCOMPARE(charts(w).size(), 2);
        // Both charts were opened on 30 draws, so it does not matter which comes first; one that
        // followed the grid would have taken in the added draw.
        QCOMPARE(points(charts(w)
                            .first()
                            ->findChild<QChartView *>(u"omissionChart"_s)
                            ->chart()
                            ->series()
                            .first())
                     .size(),
                 30);
    }
};

QTEST_MAIN(TestOmissionChart)
#include "tst_omissionchart.moc"
