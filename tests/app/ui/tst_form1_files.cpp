/*
 * Drives a Form1 window through its number files: showing a file, choosing a range, marking
 * columns, deleting files and adding custom ones. Most tests open a Window with 30 draws and given
 * files, act on grid cells through GridClicks and compare messages, boxes, database and grid.
 * Where the whole grid matters, a fresh GridBuilder::rebuild() over the same database serves as
 * the expected result. Deletions finish off the window's thread and need settle(), while custom
 * files are added inside a modal Form3, so the steps in that dialog are registered before the
 * click that opens it.
 */
#include "app/core/GridBuilder.h"
#include "app/core/NumberFiles.h"
#include "app/ui/Form1.h"
#include "storage/SqliteConnection.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/app/ui/Form3Parts.h"
#include "tests/app/ui/GridClicks.h"
#include "tests/app/ui/ShownWindow.h"
#include "tests/common/FixtureCheck.h"
#include "tests/common/ModalDialog.h"
#include "tests/common/TestInstallation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives the codes 00 to 55 in one line, each padded to two digits (5 becomes 05) and separated by
// single spaces, with no space at the end.
QString fiftySixCodes()
{
    QStringList codes;
    for (int c = 0; c < 56; ++c)
        codes << QString::number(c).rightJustified(2, u'0');
    return codes.join(u' ');
}

// A shown window over an installation with 30 cycling draws and the given files.
struct Window : ShownWindow
{
    // Draws and files must be in the installation before open(), because the form builds its grid
    // from what it finds then.
    explicit Window(const QStringList &files)
    {
        inst.addCyclingDraws(30);
        inst.addFiles(files);
        open();
    }
};

} // namespace

// In the grid, columns 0 to 5 belong to the draw and file columns start at 6, so column c shows
// file low + c - 6 of the range on screen. Row 0 is the header; the rows after the draws hold the
// largest omission, the markers and further figures, and are addressed through largestRow() and
// markerRow().
class TestForm1Files : public QObject
{
    Q_OBJECT
private slots:
    void clickShowsTheColumnsFile()
    {
        Window w({u"00 11 22"_s, fiftySixCodes(), u"0102\r\n03"_s});
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        const int lastDraw = w.grid().largestRow() - 1;

        GridClicks::click(f, lastDraw, 7);
        // The box shows two-digit codes, each followed by a space, however the file separates
        // them: 0102, a line break and 03 appear as "01 02 03 " further down.
        QCOMPARE(ui.fe->toPlainText(), fiftySixCodes() + u' ');
        QCOMPARE(ui.Label6->text(), u"第 2 组"_s);
        QCOMPARE(ui.Label7->text(), u"后二 所列 56 注"_s);

        // Any row of a file column shows its file: summary rows, the empty marker row, the header.
        GridClicks::click(f, w.grid().largestRow(), 6);
        QCOMPARE(ui.Label6->text(), u"第 1 组"_s);
        GridClicks::click(f, w.grid().markerRow(), 8);
        QCOMPARE(ui.fe->toPlainText(), u"01 02 03 "_s);
        QCOMPARE(ui.Label7->text(), u"后二 所列 3 注"_s);
        GridClicks::click(f, 0, 7);
        QCOMPARE(ui.Label6->text(), u"第 2 组"_s);

        // The label takes the positions from the combo box at the moment of the click; the grid is
        // not rebuilt in between. With 2,4 the label has its own wording and says 56, although the
        // clicked file lists 3 codes.
        ui.cbx1->setCurrentText(u"1,2"_s);
        GridClicks::click(f, lastDraw, 6);
        QCOMPARE(ui.Label7->text(), u"前二 所列 3 注"_s);
        ui.cbx1->setCurrentText(u"2,4"_s);
        GridClicks::click(f, lastDraw, 6);
        QCOMPARE(ui.Label7->text(), u"其他形式 56 注"_s);

        // The draw columns show no file and leave the box and labels alone.
        GridClicks::click(f, lastDraw, 0);
        GridClicks::click(f, lastDraw, 3);
        // current() gives the column as x and the row as y. The cell does become current, while
        // the labels keep the file shown before.
        QCOMPARE(GridClicks::current(f), QPoint(3, lastDraw));
        QCOMPARE(ui.Label6->text(), u"第 1 组"_s);
        QCOMPARE(ui.fe->toPlainText(), u"00 11 22 "_s);
        QVERIFY(w.messages.shown().isEmpty());
    }

    // The file box counts the codes as the file lists them; the 注数 of the figures (--summary,
    // the export) counts each code once: two figures, two names.
    void fileBoxCountsTheCodesAsListed()
    {
        QStringList codes;
        // The hundred codes 00 to 99 are written eight times over, so the box counts 800, while
        // the figures of the column count 100.
        for (int c = 0; c < 100; ++c)
            codes << QString::number(c).rightJustified(2, u'0');
        Window w({QStringList(8, codes.join(u' ')).join(u' ')});
        GridClicks::click(*w.form, w.grid().largestRow() - 1, 6);
        QCOMPARE(w.ui->Label7->text(), u"后二 所列 800 注"_s);
        QCOMPARE(w.grid().files[0].stats.codes, 100);
    }

    void rangeView()
    {
        Window w(TestInstallation::numberedFiles(50));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        // Column 7 shows file 2 now and file 12 after the range changes, so its marker has to go.
        // Column 2 is a digit of the draw in both views and keeps its own.
        f.model()->toggleMarker(7);
        f.model()->toggleMarker(2); // a draw column keeps its marker
        ui.fe2[2]->setText(u"11"_s);
        ui.fe2[3]->setText(u"20"_s);
        ui.cbx1->setCurrentText(u"1,2"_s);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        QVERIFY(w.messages.shown().isEmpty());
        // Files 11 to 20 make ten columns after the six of the draw, so the last one is column 15.
        QCOMPARE(w.grid().columnCount(), 16);
        QCOMPARE(w.grid().cellText(0, 6), u"11"_s);
        QCOMPARE(w.grid().cellText(0, 15), u"20"_s);
        QCOMPARE(ui.Label7->text(), u"前二 56 注"_s);
        QCOMPARE(w.grid().markedColumns(), std::set<int>{2});
        // The range is given with positions 1 and 2, as chosen in the combo box; an expected grid
        // built with other positions would test the draws against different digits. 120 is an
        // upper limit here, as there are 30 draws.
        const auto expected =
            GridBuilder::rebuild(w.inst.db(), DrawCount{120}, FileRangeRequest{11, 20, {1, 2}});
        QCOMPARE(w.grid().files[0].omissions(), expected->files[0].omissions());

        GridClicks::click(f, 1, 6);
        QCOMPARE(ui.Label6->text(), u"第 11 组"_s);
        QCOMPARE(ui.fe->toPlainText(), u"00 91 "_s);

        // A range that passes the last file: the message, and nothing changes.
        ui.fe2[2]->setText(u"45"_s);
        ui.fe2[3]->setText(u"55"_s);
        ui.cbx1->setCurrentText(u"4,5"_s);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        QCOMPARE(w.messages.shown().size(), 1);
        QCOMPARE(w.messages.shown()[0].icon, MessageSeam::Icon::None);
        QCOMPARE(w.messages.shown()[0].text, u"二码文件数量不足，请重新指定文件个数！"_s);
        QCOMPARE(w.grid().cellText(0, 6), u"11"_s);
        QCOMPARE(ui.Label7->text(), u"前二 所列 2 注"_s);
    }

    void menuDecision_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("menu");
        // The rows together give the rule: the menu opens in a file column on a cell with content,
        // and not on an empty marker cell. Columns 0 to 5 do not open it, even with a star in the
        // cell.
        QTest::newRow("draw cell of a file") << u"draw"_s << 10 << true;
        QTest::newRow("header of a file") << u"header"_s << 6 << true;
        QTest::newRow("largest omission") << u"largest"_s << 7 << true;
        QTest::newRow("marker") << u"star"_s << 8 << true;
        QTest::newRow("empty marker cell") << u"marker"_s << 8 << false;
        QTest::newRow("figures under the markers") << u"below"_s << 8 << true;
        QTest::newRow("figure label") << u"below"_s << 0 << false;
        QTest::newRow("period") << u"draw"_s << 0 << false;
        QTest::newRow("digit") << u"draw"_s << 5 << false;
        QTest::newRow("star in a draw column") << u"star"_s << 3 << false;
    }
    void menuDecision()
    {
        QFETCH(QString, cell);
        QFETCH(int, column);
        QFETCH(bool, menu);
        Window w(TestInstallation::numberedFiles(12));
        const OmissionGrid &g = w.grid();
        // "star" and "marker" both fall through to the marker row and differ only in the star set
        // below. The other names lead to the header, a draw, the largest omission or the row under
        // the markers.
        const int row = cell == u"header"    ? 0
                        : cell == u"draw"    ? g.largestRow() - 2
                        : cell == u"largest" ? g.largestRow()
                        : cell == u"below"   ? g.markerRow() + 1
                                             : g.markerRow();
        if (cell == u"star")
            w.form->model()->toggleMarker(column);
        GridClicks::rightPress(*w.form, row, column);
        GridClicks::rightRelease(*w.form, row, column);
        QCOMPARE(w.ui->menuoffg->isVisible(), menu);
        // Closes a menu that did open, so that no popup stays behind for the next data row.
        w.ui->menuoffg->hide();
    }

    void rightButtonSelectsShowsAndOpensTheMenu()
    {
        Window w(TestInstallation::numberedFiles(12));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        const int row = w.grid().largestRow() - 2;
        // Pressing selects the cell and shows its file, column 10 being file 5 in a range from 1;
        // the menu must wait for the release.
        GridClicks::rightPress(f, row, 10);
        QCOMPARE(GridClicks::current(f), QPoint(10, row));
        QCOMPARE(ui.Label6->text(), u"第 5 组"_s);
        QCOMPARE(ui.fe->toPlainText(), u"44 95 "_s);
        QVERIFY(!ui.menuoffg->isVisible());
        GridClicks::rightRelease(f, row, 10);
        QVERIFY(ui.menuoffg->isVisible());
        QCOMPARE(ui.menuoffg->actions().size(), 3);
        QCOMPARE(ui.menuoffg->actions().first(), ui.delthis);
        QCOMPARE(ui.delthis->text(), u"删除该数据"_s);
        QCOMPARE(ui.menuoffg->actions()[1]->text(), u"遗漏走势图"_s);
        QCOMPARE(ui.menuoffg->actions().last(), ui.backtestthis);
        QCOMPARE(ui.backtestthis->text(), u"回测"_s);
        ui.menuoffg->hide();

        // The header of a file column opens the menu too, for its column.
        GridClicks::rightPress(f, 0, 8);
        // Only the column is compared for a header, since that is what the menu acts on.
        QCOMPARE(GridClicks::current(f).x(), 8);
        QCOMPARE(ui.Label6->text(), u"第 3 组"_s);
        GridClicks::rightRelease(f, 0, 8);
        QVERIFY(ui.menuoffg->isVisible());
        ui.menuoffg->hide();

        // The period column and an empty marker cell: selected, but no menu.
        GridClicks::rightPress(f, row, 0);
        QCOMPARE(GridClicks::current(f), QPoint(0, row));
        GridClicks::rightRelease(f, row, 0);
        QVERIFY(!ui.menuoffg->isVisible());
        GridClicks::rightPress(f, w.grid().markerRow(), 9);
        GridClicks::rightRelease(f, w.grid().markerRow(), 9);
        QVERIFY(!ui.menuoffg->isVisible());
        // The empty marker cell in column 9 opened no menu, yet the press did show its file,
        // number 4.
        QCOMPARE(ui.Label6->text(), u"第 4 组"_s);
    }

    // A header's menu leaves the newest draws in view.
    void headerMenuKeepsTheGridInView()
    {
        Window w(TestInstallation::numberedFiles(12));
        Form1 &f = *w.form;
        QScrollBar *rows = w.ui->fg->verticalScrollBar();
        // The check below needs a grid that can scroll; with no scroll range, the value would
        // equal the maximum whatever the press did.
        QVERIFY(rows->maximum() > 0);
        QCOMPARE(rows->value(), rows->maximum());
        // Making a cell near the top current would normally scroll the view up to it. The value
        // must still be the maximum after the press and release on the header.
        GridClicks::rightPress(f, 0, 8);
        GridClicks::rightRelease(f, 0, 8);
        QVERIFY(w.ui->menuoffg->isVisible());
        QCOMPARE(w.ui->Label6->text(), u"第 3 组"_s);
        QCOMPARE(rows->value(), rows->maximum());
        w.ui->menuoffg->hide();
    }

    void doubleClickTogglesTheStar()
    {
        Window w(TestInstallation::numberedFiles(12));
        Form1 &f = *w.form;
        const int markerRow = w.grid().markerRow();
        GridClicks::doubleClick(f, markerRow, 7);
        QCOMPARE(w.grid().cellText(markerRow, 7), u"★"_s);
        GridClicks::doubleClick(f, markerRow, 9);
        // The second double click on column 7 takes its star away again, so only 9 stays marked.
        GridClicks::doubleClick(f, markerRow, 7);
        QCOMPARE(w.grid().markedColumns(), std::set<int>{9});
        // Every column of the marker row, the draw columns too.
        GridClicks::doubleClick(f, markerRow, 1);
        QCOMPARE(w.grid().cellText(markerRow, 1), u"★"_s);
        // Other rows change nothing.
        GridClicks::doubleClick(f, markerRow - 2, 9);
        GridClicks::doubleClick(f, markerRow + 1, 9);
        GridClicks::doubleClick(f, 0, 9);
        QCOMPARE(w.grid().markedColumns(), (std::set<int>{1, 9}));
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("deleted");
        // The expected file is low + column - 6: 1 + 8 - 6 = 3, 11 + 10 - 6 = 15 and 1 + 15 - 6 =
        // 10.
        QTest::newRow("file 3 of 10") << u"1"_s << u"10"_s << 8 << 3;
        QTest::newRow("file 15 in the range 11 to 20") << u"11"_s << u"20"_s << 10 << 15;
        QTest::newRow("the last file") << u"1"_s << u"10"_s << 15 << 10;
    }
    void deletion()
    {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(int, column);
        QFETCH(int, deleted);
        // The installation has as many files as the upper end of the range, so the range ends at
        // the last file and must shrink by one when a file goes.
        Window w(TestInstallation::numberedFiles(high.toInt()));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        ui.fe2[2]->setText(low);
        ui.fe2[3]->setText(high);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        f.model()->toggleMarker(column);
        // Another file's marker stays with its file.
        const int lastColumn = w.grid().columnCount() - 1;
        // The second marker sits on the last column, or on the first file column when the last one
        // is deleted. This covers a marker on either side of the deleted column.
        const int other = column == lastColumn ? 6 : lastColumn;
        f.model()->toggleMarker(other);
        ui.fe2[2]->setText(u"1x"_s); // being typed: the deletion does not read it
        // The list is taken before the deletion, as the expected result is worked out from it
        // afterwards.
        const auto before = w.inst.db().allFiles();

        // The press makes the column current, and the action then deletes the file of that column;
        // the row plays no part.
        GridClicks::rightPress(f, 2, column);
        GridClicks::rightRelease(f, 2, column);
        QVERIFY(ui.menuoffg->isVisible());
        ui.delthis->trigger();
        ui.menuoffg->hide();
        QVERIFY(ui.settle());

        QCOMPARE(w.messages.texts(),
                 (QStringList{u"该操作会删除该条数据，请检查无误后，再行删除"_s, u"删除成功"_s}));
        QCOMPARE(w.messages.shown()[0].icon, MessageSeam::Icon::Information);
        QVERIFY(w.messages.shown()[0].withCancel);
        QVERIFY(!w.messages.shown()[1].withCancel);
        // The files after the deleted one moved down by one.
        auto after = before.value();
        // Ids count from 1 and have no gaps: when file 3 goes, file 4 becomes 3, and so on to the
        // end. The loop gives the remaining entries the numbers the database should now hold.
        after.removeAt(deleted - 1);
        for (qsizetype i = 0; i < after.size(); ++i)
            after[i].id = int(i + 1);
        QCOMPARE(w.inst.db().allFiles().value(), after);
        const QString newHigh = QString::number(high.toInt() - 1);
        QCOMPARE(ui.fe2[3]->text(), newHigh);
        // Every header names the file under it again.
        const auto expected = GridBuilder::rebuild(
            w.inst.db(), DrawCount{120}, FileRangeRequest{low.toInt(), newHigh.toInt(), {4, 5}});
        QCOMPARE(w.grid().files.size(), expected->files.size());
        for (size_t k = 0; k < expected->files.size(); ++k) {
            QCOMPARE(w.grid().files[k].header, expected->files[k].header);
            QCOMPARE(w.grid().files[k].omissions(), expected->files[k].omissions());
        }
        // A marker to the right of the deleted column moves one to the left with its file, 15 to
        // 14; one to the left stays at 6. The marker of the deleted column disappears.
        QCOMPARE(w.grid().markedColumns(), std::set<int>{other > column ? other - 1 : other});
        QVERIFY(ui.fe->toPlainText().isEmpty());
        // The column left the views with it, and no cell stays current or selected.
        QCOMPARE(ui.fg->horizontalHeader()->count(), w.grid().columnCount());
        // A current or selected cell left over would now lie on a different file, and the next
        // deletion could hit that one.
        QVERIFY(!ui.fg->currentIndex().isValid());
        QVERIFY(!ui.fg->selectionModel()->hasSelection());
    }

    void deletionCancelledOrFailed()
    {
        Window w(TestInstallation::numberedFiles(10));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        GridClicks::rightPress(f, 2, 8);
        // Cancel applies to the next question only; the second deletion below gets past its
        // question and reaches the database.
        w.messages.setNextAnswer(false);
        ui.delthis->trigger();
        QCOMPARE(w.messages.shown().size(), 1);
        QCOMPARE(w.inst.db().countFiles().value(), 10);
        QCOMPARE(ui.fe2[3]->text(), u"10"_s);
        QCOMPARE(ui.Label6->text(), u"第 3 组"_s);

        // The file went away behind the window's back: an error, and nothing else changes.
        QVERIFY(w.inst.db().deleteFile(10).ok());
        GridClicks::rightPress(f, 2, 15);
        w.messages.clear();
        ui.delthis->trigger();
        QVERIFY(ui.settle());
        QCOMPARE(w.messages.shown().size(), 2);
        QCOMPARE(w.messages.shown()[1].icon, MessageSeam::Icon::Critical);
        QCOMPARE(w.inst.db().countFiles().value(), 9);
        QCOMPARE(ui.fe2[3]->text(), u"10"_s);
    }

    // The deletion waits for the database off the window's thread (here another writer holds
    // it); meanwhile no second file can be deleted, as the columns may no longer name theirs.
    void deletionWaitingForTheDatabase()
    {
        Window w(TestInstallation::numberedFiles(10));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        SqliteConnection holder(w.inst.db().path());
        QVERIFY(holder.beginWrite());

        GridClicks::rightPress(f, 2, 8);
        ui.delthis->trigger();
        // Triggering a disabled action does nothing, so the second attempt on column 9 does not
        // even ask. Were it let through, its file 4 would have become 3 by the time the first
        // deletion is done.
        QVERIFY(!ui.delthis->isEnabled());
        GridClicks::rightPress(f, 2, 9);
        ui.delthis->trigger();
        QTest::qWait(50);
        QCOMPARE(w.messages.texts(),
                 QStringList{u"该操作会删除该条数据，请检查无误后，再行删除"_s});
        QCOMPARE(w.grid().columnCount(), 16);
        QVERIFY(holder.commit());

        QVERIFY(ui.settle());
        QVERIFY(ui.delthis->isEnabled());
        QCOMPARE(w.messages.texts(),
                 (QStringList{u"该操作会删除该条数据，请检查无误后，再行删除"_s, u"删除成功"_s}));
        QCOMPARE(w.inst.db().countFiles().value(), 9);
        // The list counts from 0, so index 3 is the former file 4, which has moved to id 3 after
        // file 3 was deleted.
        QCOMPARE(w.inst.db().oneFile(3).value()->haoma, TestInstallation::numberedFiles(10)[3]);
        QCOMPARE(w.grid().columnCount(), 15);
    }

    void deletionKeepsTheOtherColumnsWhateverTheBoxesHold_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QStringList>("headers"); // after deleting the first column's file
        // The two texts are put into the range boxes after the range was applied, so neither may
        // influence the deletion or the rebuild that follows.
        QTest::newRow("the only file of the range") << u"abc"_s << u""_s << QStringList{};
        QTest::newRow("a range that no longer fits")
            << u"7"_s << u"3"_s << QStringList{u"5"_s, u"6"_s};
    }
    void deletionKeepsTheOtherColumnsWhateverTheBoxesHold()
    {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QStringList, headers);
        Window w(TestInstallation::numberedFiles(10));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        ui.fe2[2]->setText(u"5"_s);
        // The range starts at 5 and has one file more than the headers that should remain: 5 to 5
        // for none, 5 to 7 for two.
        ui.fe2[3]->setText(QString::number(5 + headers.size()));
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        ui.fe2[2]->setText(low);
        ui.fe2[3]->setText(high);
        // Built before the deletion, while the remaining files still have their old ids: 6 and 7
        // are the ones that become 5 and 6. In the row without headers the loop below does not
        // run, so this result is not read.
        const auto expected = GridBuilder::rebuild(w.inst.db(), DrawCount{120},
                                                   FileRangeRequest{6, 5 + headers.size(), {4, 5}});
        GridClicks::rightPress(f, 2, 6);
        ui.delthis->trigger();
        QVERIFY(ui.settle());
        QCOMPARE(w.messages.texts(),
                 (QStringList{u"该操作会删除该条数据，请检查无误后，再行删除"_s, u"删除成功"_s}));
        QCOMPARE(w.grid().draws.size(), 30);
        QCOMPARE(w.grid().columnCount(), 6 + int(headers.size()));
        for (qsizetype k = 0; k < headers.size(); ++k) {
            QCOMPARE(w.grid().files[size_t(k)].header, headers[k]);
            QCOMPARE(w.grid().files[size_t(k)].omissions(), expected->files[size_t(k)].omissions());
        }
        // A new draw goes on with the range on screen.
        w.inst.addDraws({u"12345"_s}, u"20110713"_s, 31);
        // The rebuild for draw 31 must use the range the grid is showing. Reading the boxes, with
        // abc or 7 to 3 in them, would give an error message or other columns.
        QVERIFY(f.Resetfg());
        QCOMPARE(w.messages.shown().size(), 2);
        QCOMPARE(w.grid().columnCount(), 6 + int(headers.size()));
    }

    void customFileDialog()
    {
        Window w(TestInstallation::numberedFiles(50));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        // The QPointer becomes null when the dialog is destroyed, so it can be checked after the
        // click without touching a dead object.
        QPointer<Form3> seen;
        // The steps are registered first, because the click below returns only when the modal
        // dialog has closed.
        whenModal<Form3>(this, [&](Form3 *dialog) {
            seen = dialog;
            QCOMPARE(seen->windowTitle(), u"添加自定义号码"_s);
            QVERIFY(!(seen->windowFlags() & Qt::WindowMaximizeButtonHint));
            // Nor by the window manager's other ways.
            const QSize size = seen->size();
            seen->showMaximized();
            // The window system reports state changes later, so the check repeats until the dialog
            // is back to normal before the size is compared.
            QTRY_VERIFY(!seen->isMaximized());
            QCOMPARE(seen->size(), size);
            QCOMPARE(seen->parentWidget(), &f);
            QCOMPARE(Form3Parts(*seen).PushButton1->text(), u"添加"_s);
            QCOMPARE(Form3Parts(*seen).PushButton2->text(), u"清空"_s);
            QCOMPARE(Form3Parts(*seen).PushButton3->text(), u"关闭"_s);
            QVERIFY(Form3Parts(*seen).fe->toPlainText().isEmpty());
            // Commas, semicolons, dots and line breaks all separate codes here; the five codes are
            // stored with single spaces between them.
            Form3Parts(*seen).fe->setPlainText(u"01,02;03.04\n05"_s);
            QTest::mouseClick(Form3Parts(*seen).PushButton1, Qt::LeftButton);
        });
        QTest::mouseClick(ui.PushButton2, Qt::LeftButton);
        QVERIFY(!seen); // closed and gone after the add
        QCOMPARE(w.messages.texts(),
                 (QStringList{NumberFiles::confirmText(5), u"数据添加成功！"_s}));
        QCOMPARE(w.inst.db().oneFile(51).value()->haoma, u"01 02 03 04 05"_s);
        QCOMPARE(ui.fe2[3]->text(), u"51"_s);
        // The grid shows the new file at the next range view.
        QCOMPARE(w.grid().columnCount(), 56);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        QCOMPARE(w.grid().cellText(0, 56), u"51"_s);
    }

    // The add, not the boxes, tells the grid: a range that ended at the last file takes the new
    // file in and shows it with the next draw; a range that ends before it stays as it is.
    void customFileShowsWithTheNextDraw_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("box"); // fe2(3) as the user left it before the add
        QTest::addColumn<int>("first");   // the headers after the add and a new draw
        QTest::addColumn<int>("last");
        // With 12 files, a range that ends at 12 grows to 13, whatever the box says. 3 to 5 ends
        // earlier and keeps its ends.
        QTest::newRow("every file") << 1 << 12 << u"12"_s << 1 << 13;
        QTest::newRow("every file, box half typed") << 1 << 12 << u"1"_s << 1 << 13;
        QTest::newRow("the last files") << 10 << 12 << u"12"_s << 10 << 13;
        QTest::newRow("files before the last") << 3 << 5 << u"5"_s << 3 << 5;
    }
    void customFileShowsWithTheNextDraw()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, box);
        QFETCH(int, first);
        QFETCH(int, last);
        Window w(TestInstallation::numberedFiles(12));
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        ui.fe2[2]->setText(QString::number(low));
        ui.fe2[3]->setText(QString::number(high));
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        // Set after the range was applied, so the box and the range on screen can differ, as when
        // the user is still typing.
        ui.fe2[3]->setText(box);
        whenModal<Form3>(this, [&](Form3 *dialog) {
            const Form3Parts d(*dialog);
            d.fe->setPlainText(u"45"_s);
            d.PushButton1->click();
        });
        QTest::mouseClick(ui.PushButton2, Qt::LeftButton);
        QCOMPARE(w.inst.db().countFiles().value(), 13);
        // Not before the next draw.
        QCOMPARE(w.grid().columnCount(), 6 + high - low + 1);
        // The installation ends at draw 30, so this adds 20110713-031, and Resetfg() then brings
        // it into the grid.
        w.inst.addDraws({u"12345"_s}, u"20110713"_s, 31);
        QVERIFY(f.Resetfg());
        QCOMPARE(w.grid().draws.last().period, u"20110713-031"_s);
        QCOMPARE(w.grid().columnCount(), 6 + last - first + 1);
        for (int id = first; id <= last; ++id)
            QCOMPARE(w.grid().cellText(0, 6 + id - first), QString::number(id));
        // The new file holds 45: the new draw 12345 is its hit.
        if (last == 13)
            QCOMPARE(w.grid().cellText(w.grid().largestRow() - 1, 6 + 13 - first), u"中"_s);
    }

    void customFileRefusedOrCancelled()
    {
        Window w(TestInstallation::numberedFiles(3));
        const Form1Parts &ui = *w.ui;
        whenModal<Form3>(this, [&](Form3 *dialog) {
            const Form3Parts d(*dialog);
            // One digit, separators alone and letters are refused alike: the dialog stays open and
            // keeps the text for correction.
            for (const QString &text : {u"5"_s, u",,;"_s, u"ab"_s}) {
                d.fe->setPlainText(text);
                QTest::mouseClick(d.PushButton1, Qt::LeftButton);
                QVERIFY(dialog->isVisible());
                QCOMPARE(d.fe->toPlainText(), text);
            }
            d.fe->setPlainText(u"12 34"_s);
            // Cancelling the confirmation also keeps the dialog and its text. The clear button
            // then empties the box, and the last button closes the dialog so that the outer click
            // can return.
            w.messages.setNextAnswer(false);
            QTest::mouseClick(d.PushButton1, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(d.fe->toPlainText(), u"12 34"_s);
            QTest::mouseClick(d.PushButton2, Qt::LeftButton);
            QVERIFY(d.fe->toPlainText().isEmpty());
            QTest::mouseClick(d.PushButton3, Qt::LeftButton);
        });
        QTest::mouseClick(ui.PushButton2, Qt::LeftButton);
        // Three refusals and one question for two codes; there is no success message, as nothing
        // was added.
        QCOMPARE(w.messages.texts(),
                 (QStringList{u"输入的号码内容有误，请检查！"_s, u"输入的号码内容有误，请检查！"_s,
                              u"输入的号码内容有误，请检查！"_s, NumberFiles::confirmText(2)}));
        QCOMPARE(w.inst.db().countFiles().value(), 3);
        QCOMPARE(ui.fe2[3]->text(), u"3"_s);
    }

    void firstCustomFileGetsId1()
    {
        TestInstallation inst;
        inst.addCyclingDraws(5);
        ScriptedMessageSeam messages;
        Form1 f(inst.path(), &messages); // no files: the build says so
        const Form1Parts ui(f);
        // The box holds no number, so the 1 checked at the end must come from the add itself and
        // not from counting up the box.
        ui.fe2[3]->setText(u"none"_s);
        whenModal<Form3>(this, [&](Form3 *dialog) {
            const Form3Parts d(*dialog);
            d.fe->setPlainText(u"00 11"_s);
            d.PushButton1->click();
        });
        ui.PushButton2->click();
        QCOMPARE(inst.db().allFiles().value(), (QList<NumberFile>{{1, u"00 11"_s}}));
        QCOMPARE(ui.fe2[3]->text(), u"1"_s);
    }
};

QTEST_MAIN(TestForm1Files)
#include "tst_form1_files.moc"
