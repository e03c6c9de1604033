#include "AnalysisWindow.h"
#include "GridClicks.h"
#include "OmissionChart.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

void doubleClickHeader(AnalysisWindow &w, int column)
{
    QHeaderView *header = w.header();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, centre);
}

QList<OmissionChart *> charts(const AnalysisWindow &w)
{
    return w.form->findChildren<OmissionChart *>();
}

QList<QPointF> points(QAbstractSeries *series)
{
    auto *line = qobject_cast<QLineSeries *>(series);
    return line ? line->points() : QList<QPointF>{};
}

// File 3 over 30 cycling draws: hit by 22222, at draws 3, 13 and 23.
QList<QPointF> file3Omissions()
{
    QList<QPointF> expected;
    int run = 0;
    for (int i = 0; i < 30; ++i) {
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
        auto *bars = qobject_cast<QBarSeries *>(lengths->series().first());
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 1);
        QBarSet *set = bars->barSets().first();
        QCOMPARE(set->label(), u"次数"_s);
        QCOMPARE(set->count(), 2);
        QCOMPARE(set->at(0), 1.0);
        QCOMPARE(set->at(1), 2.0);
        auto *categories = qobject_cast<QBarCategoryAxis *>(lengths->axes(Qt::Horizontal).first());
        QVERIFY(categories);
        QCOMPARE(categories->categories(), (QStringList{u"2"_s, u"9"_s}));
        QCOMPARE(categories->titleText(), u"中出前的遗漏"_s);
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
        QTRY_VERIFY(charts(w).isEmpty());
    }

    void menuEntryOpensTheChartOfTheCurrentFile()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(6));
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
