#include "AnalysisWindow.h"
#include "ColumnOrder.h"

#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Clicks the cell of the grid row in the file column shown at place `visual` of the header; the
// view finds the cell under the pointer itself.
void clickShown(AnalysisWindow &w, int gridRow, int visual)
{
    const QModelIndex index = w.model()->indexOf(gridRow, w.header()->logicalIndex(visual));
    w.fg()->scrollTo(index);
    QTest::mouseClick(w.fg()->viewport(), Qt::LeftButton, {}, w.fg()->visualRect(index).center());
}

QStringList numbers(std::initializer_list<int> files)
{
    QStringList texts;
    for (int f : files)
        texts << QString::number(f);
    return texts;
}

// At the newest of 30 cycling draws file i has missed 9 - (i - 1) % 10 draws, file 9 none.
const QStringList byCurrent = numbers({1, 11, 2, 12, 3, 4, 5, 6, 7, 8, 9, 10});

} // namespace

class TestColumnOrder : public QObject
{
    Q_OBJECT
private slots:
    void choices()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QComboBox *box = w.sortBox();
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        QCOMPARE(texts, (QStringList{u"文件号"_s, u"当前遗漏"_s, u"最大遗漏"_s, u"出现次数"_s}));
        QCOMPARE(box->currentText(), u"文件号"_s);
        QCOMPARE(w.find<QLabel>(u"sortLabel"_s)->text(), u"排序方式："_s);
        QCOMPARE(w.shownFiles(), numbers({1, 2, 3}));
        // In the settings column, between the file range and the file box.
        QWidget *panel = w.find<QWidget>(u"GroupBox6"_s);
        QCOMPARE(panel->parentWidget(), w.settingsColumn());
        QVERIFY(panel->geometry().top() > w.fileRangeBox()->geometry().bottom());
        QVERIFY(panel->geometry().bottom() < w.fileBox()->geometry().top());
    }

    void sortedColumnsKeepTheirFiles()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        const int file3 = w.columnOf(u"3"_s);
        w.model()->toggleMarker(file3);
        w.sortBox()->setCurrentText(u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), byCurrent);

        // The star stays with file 3, shown fifth.
        const int markerRow = w.grid().markerRow();
        QCOMPARE(w.header()->visualIndex(file3), OmissionGrid::FixedColumns + 4);
        QCOMPARE(w.model()->cellText(markerRow, file3), u"★"_s);
        QCOMPARE(w.grid().fileMarkers(), std::set<int>{file3});

        // The second column shown is file 11's: a click on it shows file 11.
        clickShown(w, 3, OmissionGrid::FixedColumns + 1);
        QCOMPARE(w.fileName()->text(), u"第 11 组"_s);
        QCOMPARE(w.fileBox()->toPlainText(), u"00 91 12 "_s);
        // Its figures are file 11's: 3 hits in 30 draws, current omission 9.
        const int col = w.columnOf(u"11"_s);
        QCOMPARE(w.header()->visualIndex(col), OmissionGrid::FixedColumns + 1);
        QCOMPARE(w.model()->cellText(w.grid().largestRow() - 1, col), u"9"_s);
        QCOMPARE(w.model()->cellText(w.grid().hitsRow(), col), u"3"_s);

        // Back to the file numbers.
        w.sortBox()->setCurrentText(u"文件号"_s);
        QCOMPARE(w.shownFiles(), numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(w.model()->cellText(markerRow, w.header()->logicalIndex(8)), u"★"_s);
    }

    void deletionTakesTheFileShown()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.model()->toggleMarker(w.columnOf(u"12"_s));
        w.sortBox()->setCurrentText(u"当前遗漏"_s);
        // Shown second: file 11.
        clickShown(w, 2, OmissionGrid::FixedColumns + 1);
        QCOMPARE(w.fileName()->text(), u"第 11 组"_s);
        w.deleteEntry()->trigger();
        QCOMPARE(w.messages.texts().last(), u"删除成功"_s);
        const auto files = w.inst.db().allFiles();
        QVERIFY(files.ok());
        QCOMPARE(files->size(), 11);
        for (const NumberFile &f : *files)
            QVERIFY2(f.haoma != u"00 91 12"_s, qPrintable(QString::number(f.id)));
        // File 12 is file 11 now, still starred, and still in its place by its omission.
        QCOMPARE(w.shownFiles(), numbers({1, 2, 11, 3, 4, 5, 6, 7, 8, 9, 10}));
        const int renamed = w.columnOf(u"11"_s);
        QCOMPARE(w.grid().fileMarkers(), std::set<int>{renamed});
        clickShown(w, 2, w.header()->visualIndex(renamed));
        QCOMPARE(w.fileName()->text(), u"第 11 组"_s);
        QCOMPARE(w.fileBox()->toPlainText(), u"11 92 13 "_s);
    }

    void orderHoldsAcrossNewDraws()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.model()->toggleMarker(w.columnOf(u"2"_s));
        w.sortBox()->setCurrentText(u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), byCurrent);
        // 00000 hits files 1 and 11; every other file misses once more.
        w.addDraws(30, 1);
        QCOMPARE(w.sortBox()->currentText(), u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), numbers({2, 12, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11}));
        QCOMPARE(w.grid().fileMarkers(), std::set<int>{w.columnOf(u"2"_s)});
        QCOMPARE(w.header()->visualIndex(w.columnOf(u"2"_s)), OmissionGrid::FixedColumns);
        // A reload by the + keeps it too.
        w.reload();
        QCOMPARE(w.shownFiles(), numbers({2, 12, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11}));
    }

    void otherOrders_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("files");
        // Files 9 and 19 hit 88 and 99: six hits in 30 draws, the longest omission 8.
        QTest::newRow("largest omission")
            << u"最大遗漏"_s << u"largest"_s
            << numbers({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 9, 19});
        QTest::newRow("hits") << u"出现次数"_s << u"hits"_s
                              << numbers({9,  19, 1,  2,  3,  4,  5,  6,  7,  8,
                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 20});
    }
    void otherOrders()
    {
        QFETCH(QString, choice);
        QFETCH(QString, kept);
        AnalysisWindow w(AnalysisWindow::numberedFiles(20));
        w.sortBox()->setCurrentText(choice);
        QTEST(w.shownFiles(), "files");
        QCOMPARE(w.inst.settings().value(ColumnOrder::Key), kept);
    }

    void orderKeptInInfoIni()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.sortBox()->setCurrentText(u"当前遗漏"_s);
        QCOMPARE(w.inst.settings().value(u"SortFilesBy"_s), u"current"_s);
        w.form.reset();
        w.open();
        QCOMPARE(w.sortBox()->currentText(), u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), byCurrent);
        w.sortBox()->setCurrentText(u"文件号"_s);
        QCOMPARE(w.inst.settings().value(u"SortFilesBy"_s), u"file"_s);
    }

    void unknownOrderInInfoIniMeansFileNumbers()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3), 30, {{u"SortFilesBy"_s, u"streak"_s}});
        QCOMPARE(w.sortBox()->currentText(), u"文件号"_s);
        QCOMPARE(w.shownFiles(), numbers({1, 2, 3}));
    }
};

QTEST_MAIN(TestColumnOrder)
#include "tst_columnorder.moc"
