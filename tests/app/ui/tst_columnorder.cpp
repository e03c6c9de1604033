#include "app/ui/ColumnOrder.h"
#include "tests/app/ui/AnalysisWindow.h"
#include "tests/app/ui/GridClicks.h"

using namespace Qt::StringLiterals;

namespace {

// The grid column shown at place `visual` of the header.
int shownAt(const AnalysisWindow &w, int visual)
{
    return w.header()->logicalIndex(visual);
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
        QComboBox *box = w.ui->sortBox;
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        QCOMPARE(texts, (QStringList{u"文件号"_s, u"当前遗漏"_s, u"最大遗漏"_s, u"出现次数"_s}));
        QCOMPARE(box->currentText(), u"文件号"_s);
        QCOMPARE(w.ui->find<QLabel>(u"sortLabel"_s)->text(), u"排序方式："_s);
        QCOMPARE(w.shownFiles(), numbers({1, 2, 3}));
        // In the settings column, between the file range and the file box.
        QGroupBox *panel = w.ui->GroupBox6;
        QCOMPARE(panel->parentWidget(), w.ui->GroupBox1);
        QVERIFY(panel->geometry().top() > w.ui->GroupBox4->geometry().bottom());
        QVERIFY(panel->geometry().bottom() < w.ui->fe->geometry().top());
    }

    void sortedColumnsKeepTheirFiles()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        Form1 &form = *w.form;
        const int markerRow = w.grid().markerRow();
        GridClicks::doubleClick(form, markerRow, w.columnOf(3));
        QCOMPARE(w.grid().markedFiles, std::set<int>{3});
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), byCurrent);

        // The star stays with file 3, shown fifth.
        QCOMPARE(shownAt(w, OmissionGrid::FixedColumns + 4), w.columnOf(3));
        QCOMPARE(w.model()->cellText(markerRow, w.columnOf(3)), u"★"_s);
        QCOMPARE(w.grid().markedFiles, std::set<int>{3});

        // The second column shown is file 11's: a click on it shows file 11, with its figures:
        // 3 hits in 30 draws, current omission 9.
        const int second = shownAt(w, OmissionGrid::FixedColumns + 1);
        GridClicks::click(form, 3, second);
        QCOMPARE(w.ui->Label6->text(), u"第 11 组"_s);
        QCOMPARE(w.ui->fe->toPlainText(), u"00 91 12 "_s);
        QCOMPARE(w.model()->cellText(w.grid().largestRow() - 1, second), u"9"_s);
        QCOMPARE(w.model()->cellText(w.grid().hitsRow(), second), u"3"_s);
        // A star given in the sorted order goes to the file under the pointer.
        GridClicks::doubleClick(form, markerRow, second);
        QCOMPARE(w.grid().markedFiles, (std::set<int>{3, 11}));

        // Back to the file numbers.
        w.ui->sortBox->setCurrentText(u"文件号"_s);
        QCOMPARE(w.shownFiles(), numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(w.model()->cellText(markerRow, shownAt(w, OmissionGrid::FixedColumns + 2)),
                 u"★"_s);
        QCOMPARE(w.model()->cellText(markerRow, shownAt(w, OmissionGrid::FixedColumns + 10)),
                 u"★"_s);
    }

    void deletionTakesTheFileShown()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        Form1 &form = *w.form;
        GridClicks::doubleClick(form, w.grid().markerRow(), w.columnOf(12));
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        // Shown second: file 11; the right button makes its cell current and shows it.
        const int second = shownAt(w, OmissionGrid::FixedColumns + 1);
        GridClicks::rightPress(form, 2, second);
        GridClicks::rightRelease(form, 2, second);
        QTRY_VERIFY(w.ui->menuoffg->isVisible());
        w.ui->menuoffg->hide();
        QCOMPARE(w.ui->Label6->text(), u"第 11 组"_s);
        w.ui->delthis->trigger();
        QVERIFY(w.ui->settle());
        QCOMPARE(w.messages.texts().last(), u"删除成功"_s);
        const auto files = w.inst.db().allFiles();
        QVERIFY(files.ok());
        QCOMPARE(files->size(), 11);
        for (const NumberFile &f : *files)
            QVERIFY2(f.haoma != u"00 91 12"_s, qPrintable(QString::number(f.id)));
        // File 12 is file 11 now, still starred, and still in its place by its omission.
        QCOMPARE(w.shownFiles(), numbers({1, 2, 11, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(w.grid().markedFiles, std::set<int>{11});
        GridClicks::click(form, 2, w.columnOf(11));
        QCOMPARE(w.ui->Label6->text(), u"第 11 组"_s);
        QCOMPARE(w.ui->fe->toPlainText(), u"11 92 13 "_s);
    }

    void orderHoldsAcrossNewDraws()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        GridClicks::doubleClick(*w.form, w.grid().markerRow(), w.columnOf(2));
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), byCurrent);
        // 00000 hits files 1 and 11; every other file misses once more.
        QVERIFY(w.addDraws(30, 1));
        QCOMPARE(w.ui->sortBox->currentText(), u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), numbers({2, 12, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11}));
        QCOMPARE(w.grid().markedFiles, std::set<int>{2});
        QCOMPARE(w.model()->cellText(w.grid().markerRow(), shownAt(w, OmissionGrid::FixedColumns)),
                 u"★"_s);
        // A reload by the + and the range view (验证) keep it too.
        w.reload();
        QCOMPARE(w.shownFiles(), numbers({2, 12, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11}));
        w.ui->fe2[2]->setText(u"3"_s);
        w.ui->fe2[3]->setText(u"8"_s);
        QTest::mouseClick(w.ui->PushButton3, Qt::LeftButton);
        QCOMPARE(w.shownFiles(), numbers({3, 4, 5, 6, 7, 8}));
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
        w.ui->sortBox->setCurrentText(choice);
        QTEST(w.shownFiles(), "files");
        QCOMPARE(w.inst.settings().value(u"SortFilesBy"_s), kept);
    }

    void orderKeptInInfoIni()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        QCOMPARE(w.inst.settings().value(u"SortFilesBy"_s), u"current"_s);
        w.open();
        QCOMPARE(w.ui->sortBox->currentText(), u"当前遗漏"_s);
        QCOMPARE(w.shownFiles(), byCurrent);
        w.ui->sortBox->setCurrentText(u"文件号"_s);
        QCOMPARE(w.inst.settings().value(u"SortFilesBy"_s), u"file"_s);
    }

    void keptOrderAsWritten_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("files");
        const QStringList byFile = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        QTest::newRow("blanks and capitals") << u" Current "_s << u"当前遗漏"_s << byCurrent;
        // The window offers no 最大连出, the command line does.
        QTest::newRow("streak") << u"streak"_s << u"文件号"_s << byFile;
        QTest::newRow("unknown") << u"size"_s << u"文件号"_s << byFile;
    }
    void keptOrderAsWritten()
    {
        QFETCH(QString, kept);
        AnalysisWindow w(AnalysisWindow::numberedFiles(12), 30, {{u"SortFilesBy"_s, kept}});
        QTEST(w.ui->sortBox->currentText(), "shown");
        QTEST(w.shownFiles(), "files");
    }
};

QTEST_MAIN(TestColumnOrder)
#include "tst_columnorder.moc"
