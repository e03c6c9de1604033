#include "app/ui/BacktestWindow.h"
#include "tests/app/ui/AnalysisWindow.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#ifdef QIVTESK_CHARTS
#include <QChartView>
#include <QLineSeries>
#endif

using namespace Qt::StringLiterals;

namespace {

QStringList rowOf(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int col = 0; col < table->columnCount(); ++col)
        cells << table->item(row, col)->text();
    return cells;
}

QStringList headerOf(const QTableWidget *table)
{
    QStringList cells;
    for (int col = 0; col < table->columnCount(); ++col)
        cells << table->horizontalHeaderItem(col)->text();
    return cells;
}

// 回测 from the menu of a cell of the file's column.
BacktestWindow *openFor(AnalysisWindow &w, int file)
{
    w.ui->fg->setCurrentIndex(w.model()->index(3, w.columnOf(file)));
    w.ui->backtestthis->trigger();
    const auto windows = w.form->findChildren<BacktestWindow *>();
    return windows.size() == 1 ? windows.first() : nullptr;
}

} // namespace

// File 3 over 30 cycling draws at 4,5 is hit at draws 3, 13 and 23 (code 22 of its three):
// misses of 2, 9 and 9 before the hits, and 7 at the end.
class TestBacktestWindow : public QObject
{
    Q_OBJECT
private slots:
    void tableOfTheGridsFile()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(6));
        BacktestWindow *b = openFor(w, 3);
        QVERIFY(b);
        QVERIFY(b->isVisible());
        QCOMPARE(b->windowTitle(), u"第 3 组回测"_s);
        QCOMPARE(
            b->findChild<QLabel *>(u"backtestAbout"_s)->text(),
            u"最近 30 期，参考位置 4,5，注数 3。每期按文件全部号码各投一注；遗漏达到起始遗漏 T "
            "时开始跟投，中出或跟投 K 期未中即止。"_s);
        auto *table = b->findChild<QTableWidget *>(u"backtestTable"_s);
        QCOMPARE(headerOf(table),
                 (QStringList{u"起始遗漏"_s, u"次数"_s, u"命中"_s, u"失败"_s, u"最长连败"_s,
                              u"投入"_s, u"回报"_s, u"盈亏"_s, u"回报率"_s}));
        QCOMPARE(table->rowCount(), 21);
        // T 0, K 5: a hit after 3 draws bet, then three failed rounds of 5 (the last one at the
        // end, 7 misses long).
        QCOMPARE(rowOf(table, 0), (QStringList{u"0"_s, u"4"_s, u"1"_s, u"3"_s, u"3"_s, u"108.00"_s,
                                               u"100.00"_s, u"-8.00"_s, u"92.59%"_s}));
        QCOMPARE(rowOf(table, 2), (QStringList{u"2"_s, u"4"_s, u"1"_s, u"3"_s, u"3"_s, u"96.00"_s,
                                               u"100.00"_s, u"4.00"_s, u"104.17%"_s}));
        QCOMPARE(rowOf(table, 10), (QStringList{u"10"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0.00"_s,
                                                u"0.00"_s, u"0.00"_s, u"-"_s}));

        // K 10: the runs of 9 now end in hits, the open run of 7 is cut off.
        b->findChild<QSpinBox *>(u"followBox"_s)->setValue(10);
        QCOMPARE(rowOf(table, 0), (QStringList{u"0"_s, u"3"_s, u"3"_s, u"0"_s, u"0"_s, u"138.00"_s,
                                               u"300.00"_s, u"162.00"_s, u"217.39%"_s}));
        b->findChild<QDoubleSpinBox *>(u"stakeBox"_s)->setValue(1);
        b->findChild<QDoubleSpinBox *>(u"prizeBox"_s)->setValue(97.5);
        QCOMPARE(rowOf(table, 0), (QStringList{u"0"_s, u"3"_s, u"3"_s, u"0"_s, u"0"_s, u"69.00"_s,
                                               u"292.50"_s, u"223.50"_s, u"423.91%"_s}));
        b->findChild<QSpinBox *>(u"firstStartBox"_s)->setValue(5);
        b->findChild<QSpinBox *>(u"lastStartBox"_s)->setValue(8);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->item(0, 0)->text(), u"5"_s);
        QCOMPARE(table->item(3, 0)->text(), u"8"_s);

        QPushButton *close = nullptr;
        for (QPushButton *button : b->findChildren<QPushButton *>()) {
            if (button->text() == u"关闭"_s)
                close = button;
        }
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(w.form->findChildren<BacktestWindow *>().isEmpty());
    }

    // The running 盈亏 of the chosen row's T ends at that row's 盈亏.
    void chosenStart()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(6));
        BacktestWindow *b = openFor(w, 3);
        QVERIFY(b);
        auto *table = b->findChild<QTableWidget *>(u"backtestTable"_s);
        auto *caption = b->findChild<QLabel *>(u"chartCaption"_s);
        QCOMPARE(b->chosenStart(), 0);
        QCOMPARE(caption->text(), u"起始遗漏 0 的累计盈亏：-8.00 元"_s);
        table->setCurrentCell(2, 0);
        QCOMPARE(b->chosenStart(), 2);
        QCOMPARE(caption->text(), u"起始遗漏 2 的累计盈亏：4.00 元"_s);
#ifdef QIVTESK_CHARTS
        QChart *chart = b->findChild<QChartView *>(u"profitChart"_s)->chart();
        QCOMPARE(chart->title(), u"累计盈亏（起始遗漏 2）"_s);
        auto *line = qobject_cast<QLineSeries *>(chart->series().value(0));
        QVERIFY(line);
        QCOMPARE(line->points().last(), QPointF(30, 4));
        QCOMPARE(chart->axes(Qt::Horizontal).first()->titleText(), u"期数（由早到晚）"_s);
        QCOMPARE(chart->axes(Qt::Vertical).first()->titleText(), u"盈亏（元）"_s);
#endif
        // A start outside the new range: the nearest one is chosen.
        b->findChild<QSpinBox *>(u"firstStartBox"_s)->setValue(4);
        QCOMPARE(b->chosenStart(), 4);
        QCOMPARE(table->currentRow(), 0);
    }

    // Only a file column has a back-test.
    void otherColumns()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(6));
        w.analysis()->openBacktest(2);
        QVERIFY(w.form->findChildren<BacktestWindow *>().isEmpty());
    }
};

QTEST_MAIN(TestBacktestWindow)
#include "tst_backtestwindow.moc"
