/*
 * Checks what Ctrl+C on the grid puts on the clipboard, with tabs between columns and a newline
 * after each row, the last included. Each test opens its own window, drops the selection it starts
 * with, selects cells by grid row and column, and compares the text from copied() exactly.
 */
#include "app/ui/GridCopy.h"
#include "tests/app/ui/AnalysisWindow.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

void select(AnalysisWindow &w, int gridRow, int column,
            QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select)
{
    w.ui->fg->selectionModel()->select(w.model()->indexOf(gridRow, column), how);
}

QString copied(AnalysisWindow &w)
{
    // Emptied first, so a key press that copies nothing gives an empty string and not an earlier
    // test's text.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(w.ui->fg, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

} // namespace

class TestGridCopy : public QObject
{
    Q_OBJECT
private slots:
    void blockOfCells()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        w.ui->fg->selectionModel()->clear();
        for (int row : {1, 2}) {
            for (int col : {0, 6, 7})
                select(w, row, col);
        }
        // Columns 1 to 5 are selected in no row, so they vanish instead of leaving empty fields.
        QCOMPARE(copied(w), u"20110713-001\t中\t1\n20110713-002\t1\t中\n"_s);
    }

    void gapsInTheSelectionStayEmptyCells()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        w.ui->fg->selectionModel()->clear();
        select(w, 1, 0);
        select(w, 4, 7);
        // Rows 1 and 4 share columns 0 and 7, so each line has both fields; rows 2 and 3 give no
        // line.
        QCOMPARE(copied(w), u"20110713-001\t\n\t2\n"_s);
    }

    void summaryRows()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(2));
        w.ui->fg->selectionModel()->clear();
        const OmissionGrid &g = w.grid();
        for (int row :
             {g.largestRow(), g.markerRow(), g.hitsRow(), g.averageRow(), g.streakRow()}) {
            select(w, row, 0);
            select(w, row, 6);
        }
        QCOMPARE(copied(w), u"最大遗漏\t9\n\t\n出现次数\t3\n平均遗漏\t6.75\n最大连出\t1\n"_s);
    }

    void columnsAsShown()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        w.ui->fg->selectionModel()->clear();
        // Files 2 and 11, shown as 11 before 2.
        select(w, 1, w.columnOf(2));
        select(w, 1, w.columnOf(11));
        // File 2 was selected first, yet the 中 of file 11 leads: the order is the grid's.
        QCOMPARE(copied(w), u"中\t1\n"_s);
    }

    void wholeRow()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(2));
        w.ui->fg->selectionModel()->select(w.model()->indexOf(2, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
        QCOMPARE(copied(w), u"20110713-002\t1\t1\t1\t1\t1\t1\t中\n"_s);
    }

    void currentCellWhenNothingIsSelected()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(2));
        w.ui->fg->setCurrentIndex(w.model()->indexOf(4, 7));
        w.ui->fg->selectionModel()->clear();
        // clear() also drops the current cell, so it is set again with NoUpdate, which selects
        // nothing.
        w.ui->fg->selectionModel()->setCurrentIndex(w.model()->indexOf(4, 7),
                                                    QItemSelectionModel::NoUpdate);
        QCOMPARE(copied(w), u"2\n"_s);
        QCOMPARE(GridCopy::selectedText(*w.ui->fg), u"2\n"_s);
    }
};

QTEST_MAIN(TestGridCopy)
#include "tst_gridcopy.moc"
