/*
 * Checks the warning for files whose current omission reaches a threshold: amber marks in the
 * grid, a status line, an optional beep and the settings that keep the choices. Each test opens
 * its own window on cycling draws (00000, 11111 and so on), sets the threshold box and reads the
 * marks back through the grid model. Marks describe the present state, while the status line and
 * the beep answer only to new draws, so tests of those set the threshold before adding any.
 */
#include "app/ui/OmissionAlert.h"
#include "tests/app/ui/AnalysisWindow.h"

#include <QBrush>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QColor amber(255, 196, 0);

// The row of largest omissions follows the last draw directly, so the row before it is the newest
// draw.
QVariant newestCellBackground(const AnalysisWindow &w, int file)
{
    return w.model()->indexOf(w.grid().largestRow() - 1, w.columnOf(file)).data(Qt::BackgroundRole);
}

QVariant headerBackground(const AnalysisWindow &w, int file)
{
    return w.model()->headerData(w.columnOf(file), Qt::Horizontal, Qt::BackgroundRole);
}

// The files whose header and newest cell are marked, by file number.
QStringList markedFiles(const AnalysisWindow &w)
{
    // A mismatch is returned as text in place of the file numbers, so the caller's comparison
    // fails and prints the reason.
    QStringList files;
    for (int col = OmissionGrid::FixedColumns; col < w.grid().columnCount(); ++col) {
        const int file = w.grid().fileId(col);
        // A hit keeps its red.
        const QVariant cell = newestCellBackground(w, file);
        const bool cellMarked = cell.isValid() && cell.value<QBrush>().color() == amber;
        const QVariant header = headerBackground(w, file);
        // An unmarked header must give no background at all; a valid brush in any colour but amber
        // counts as an error.
        if (header.isValid() && header.value<QBrush>().color() != amber)
            return {u"header of %1 in another colour"_s.arg(file)};
        if (cellMarked != header.isValid())
            return {u"header and cell differ for %1"_s.arg(file)};
        if (cellMarked)
            files << QString::number(file);
    }
    return files;
}

// The callback keeps a pointer to this object, so it must outlive the last draw a test adds, and a
// copy would not receive the counts.
struct Beeps
{
    explicit Beeps(const AnalysisWindow &w)
    {
        w.analysis()->alert()->setBeep([this] { ++count; });
    }
    int count = 0;
};

} // namespace

class TestOmissionAlert : public QObject
{
    Q_OBJECT
private slots:
    void controls()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QCOMPARE(w.ui->find<QLabel>(u"thresholdLabel"_s)->text(), u"遗漏提醒："_s);
        QCOMPARE(w.ui->thresholdBox->value(), 0);
        // Zero is shown as a word, because it switches the warning off instead of marking every
        // file.
        QCOMPARE(w.ui->thresholdBox->text(), u"不提醒"_s);
        QCOMPARE(w.ui->thresholdBox->maximum(), 9999);
        QCOMPARE(w.ui->thresholdBox->toolTip(),
                 u"当前遗漏达到此数的文件，列头和当前遗漏以黄色标出"_s);
        QCOMPARE(w.ui->soundBox->text(), u"声音提醒"_s);
        QVERIFY(!w.ui->soundBox->isChecked());
        QVERIFY(w.ui->alertStatus->text().isEmpty());
        QCOMPARE(markedFiles(w), QStringList());
    }

    void thresholdMarksHeaderAndNewestCell_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QStringList>("marked");
        // Current omissions: file i has missed 9 - (i - 1) % 10, file 9 none.
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("1: all but 9 and 10")
            << 1 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s,  u"5"_s,
                                u"6"_s, u"7"_s, u"8"_s, u"11"_s, u"12"_s};
        // Files 1 and 11 have missed 9, files 2 and 12 have missed 8, so reaching the threshold
        // and exceeding it both count.
        QTest::newRow("8") << 8 << QStringList{u"1"_s, u"2"_s, u"11"_s, u"12"_s};
        QTest::newRow("9, reached exactly") << 9 << QStringList{u"1"_s, u"11"_s};
        QTest::newRow("10, not reached") << 10 << QStringList();
    }
    void thresholdMarksHeaderAndNewestCell()
    {
        QFETCH(int, threshold);
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.ui->thresholdBox->setValue(threshold);
        QTEST(markedFiles(w), "marked");
        // Only the newest draw's cell: the one before is no mark, nor the summary rows.
        const int file1 = w.columnOf(1);
        // File 1 was last hit at index 20 of the cycle, so neither draw row has a hit's red. One
        // draw before the newest it had already missed 8, which thresholds 1 and 8 would mark if
        // older draws were judged too.
        for (int row : {w.grid().largestRow() - 2, w.grid().largestRow(), w.grid().hitsRow()})
            QVERIFY(!w.model()->indexOf(row, file1).data(Qt::BackgroundRole).isValid());
        // The box starts at 0, so setting 0 emits no change and the setting still reads as empty,
        // not as "0".
        QCOMPARE(w.inst.settings().value(OmissionAlert::ThresholdKey),
                 threshold ? QString::number(threshold) : QString());
    }

    void markFollowsTheFileWhenSorted()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        w.ui->thresholdBox->setValue(9);
        w.ui->sortBox->setCurrentText(u"当前遗漏"_s);
        // The marks are looked up by file number, so the expected list is the same as without
        // sorting; the shown order is compared separately. Files 1 and 11 tie at 9 and stay in
        // number order.
        QCOMPARE(markedFiles(w), (QStringList{u"1"_s, u"11"_s}));
        QCOMPARE(w.shownFiles().mid(0, 2), (QStringList{u"1"_s, u"11"_s}));
    }

    void headerMarkShowsUnderAStyleSheet()
    {
        // A style sheet paints every header section alike unless the header paints the mark.
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        QDir(w.inst.path()).mkpath(u"styles"_s);
        QFile sheet(w.inst.path() + u"/styles/honghonghuohuo.qss"_s);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("QHeaderView::section { color: #6b0f0c; background: #f4dcd8; border: none; }");
        // Closing flushes the text to disk; it has to come before the reload, which is what brings
        // the sheet into the window.
        sheet.close();
        w.reload();
        w.ui->thresholdBox->setValue(9);
        QHeaderView *header = w.header();
        const QImage image = header->grab().toImage();
        const auto colourAt = [&](int file) {
            const int col = w.columnOf(file);
            // Two pixels in from the left and the top the sample meets the section's background,
            // clear of its text; the sheet's "border: none" keeps a frame out of it.
            const int x = header->sectionViewportPosition(col) + 2;
            return image.pixelColor(x, 2);
        };
        QCOMPARE(colourAt(1), amber);
        QCOMPARE(colourAt(2), QColor(0xf4, 0xdc, 0xd8));
    }

    // The first argument of addDraws is the place in the cycle counted from 0, the second how many
    // draws to add: 30 gives 00000, and 31 with 2 gives 11111 and 22222.
    void newDrawThatBringsFilesToTheThresholdIsSaid()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        Beeps beeps(w);
        w.ui->thresholdBox->setValue(9);
        w.ui->soundBox->setChecked(true);
        QVERIFY(w.ui->alertStatus->text().isEmpty());
        // 00000 hits files 1 and 11; files 2 and 12 miss for the ninth time.
        QVERIFY(w.addDraws(30, 1));
        QCOMPARE(w.ui->alertStatus->text(), u"第 2、12 组遗漏达到 9 期"_s);
        QCOMPARE(w.ui->alertStatus->toolTip(), u"第 2、12 组遗漏达到 9 期"_s);
        QCOMPARE(beeps.count, 1);
        QCOMPARE(markedFiles(w), (QStringList{u"2"_s, u"12"_s}));
        // Two more, 11111 and 22222: file 3 is hit by the second, file 4 comes to 9.
        QVERIFY(w.addDraws(31, 2));
        // File 3 comes to 9 with 11111 but is hit by 22222 in the same batch, so it is not named.
        // File 4, last hit at index 23, has 32 - 23 = 9.
        QCOMPARE(w.ui->alertStatus->text(), u"第 4 组遗漏达到 9 期"_s);
        QCOMPARE(beeps.count, 2);
        // A reload shows no new draw: nothing more is said.
        w.reload();
        QCOMPARE(w.ui->alertStatus->text(), u"第 4 组遗漏达到 9 期"_s);
        QCOMPARE(beeps.count, 2);
        // A new threshold: files already at it are marked, not said.
        w.ui->thresholdBox->setValue(8);
        QVERIFY(w.ui->alertStatus->text().isEmpty());
        // File 4 has missed 9 and file 5 has missed 8; file 6, at 7, is the next to arrive.
        QCOMPARE(markedFiles(w), (QStringList{u"4"_s, u"5"_s}));
        QVERIFY(w.addDraws(33, 1)); // 33333 hits file 4; 5 stays at it, 6 comes to it
        QCOMPARE(w.ui->alertStatus->text(), u"第 6 组遗漏达到 8 期"_s);
        // Two draws caught up at once, 44444 and 55555: 7, then 8; both are said.
        QVERIFY(w.addDraws(34, 2));
        // File 7 has already missed 9 when the batch ends. It is named because it crossed 8 within
        // the batch, so testing only the final value for equality would lose it.
        QCOMPARE(w.ui->alertStatus->text(), u"第 7、8 组遗漏达到 8 期"_s);
        // One beep for 33333 and one for this pair: a batch sounds once, however many files it
        // names.
        QCOMPARE(beeps.count, 4);
        // A draw that brings no file to it clears the line.
        QVERIFY(w.addDraws(36, 1)); // 66666
        QVERIFY(w.ui->alertStatus->text().isEmpty());
        QCOMPARE(beeps.count, 4);
        QVERIFY(w.addDraws(37, 1)); // 77777: 9 and 10 had their last hits at 88 and 99
        QCOMPARE(w.ui->alertStatus->text(), u"第 9、10 组遗漏达到 8 期"_s);
        QCOMPARE(beeps.count, 5);
    }

    void soundOnlyWhenChosen()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12));
        Beeps beeps(w);
        w.ui->thresholdBox->setValue(9);
        QVERIFY(w.addDraws(30, 1));
        QCOMPARE(w.ui->alertStatus->text(), u"第 2、12 组遗漏达到 9 期"_s);
        QCOMPARE(beeps.count, 0);
        // The sound setting stays unwritten until the box is toggled.
        QCOMPARE(w.inst.settings().value(OmissionAlert::SoundKey), QString());
        w.ui->soundBox->setChecked(true);
        // Reading by the literal name pins the key itself, so renaming the constant's value would
        // fail here.
        QCOMPARE(w.inst.settings().value(u"AlertSound"_s), u"1"_s);
    }

    void thresholdAndSoundKeptInInfoIni()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(12), 30,
                         {{u"AlertOmission"_s, u"9"_s}, {u"AlertSound"_s, u"1"_s}});
        // The counter is attached after the window has opened, so it cannot tell of a beep at
        // opening; the empty status line below covers that moment.
        Beeps beeps(w);
        QCOMPARE(w.ui->thresholdBox->value(), 9);
        QVERIFY(w.ui->soundBox->isChecked());
        QCOMPARE(markedFiles(w), (QStringList{u"1"_s, u"11"_s}));
        // Files at the threshold when the window opens are marked, not said.
        QVERIFY(w.ui->alertStatus->text().isEmpty());
        QVERIFY(w.addDraws(30, 1));
        QCOMPARE(beeps.count, 1);
        w.ui->soundBox->setChecked(false);
        QCOMPARE(w.inst.settings().value(u"AlertSound"_s), u"0"_s);
    }

    void damagedThresholdInInfoIniMeansNone()
    {
        // The three files have missed 9, 8 and 7, all above -4, so a negative threshold taken as
        // it stands would mark every one.
        AnalysisWindow w(AnalysisWindow::numberedFiles(3), 30, {{u"AlertOmission"_s, u"-4"_s}});
        QCOMPARE(w.ui->thresholdBox->value(), 0);
        QCOMPARE(markedFiles(w), QStringList());
    }
};

QTEST_MAIN(TestOmissionAlert)
#include "tst_omissionalert.moc"
