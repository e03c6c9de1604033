/*
 * Drives the main window's grid from the keyboard: moving between cells, leaving with Tab,
 * starring a column with Space, opening the file menu, and storing a draw with Enter in the digits
 * box. Each test builds a fresh Window, places the current cell without showing its file, sends a
 * key, and then reads the outcome from the labels, the grid, the recorded messages or the
 * database. Columns 0 to 5 hold the period and the five digits, and file n sits in column n + 5,
 * which most expected values rest on.
 */
#include "app/ui/Form1.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/OmissionModel.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/GridClicks.h"
#include "tests/app/ui/ShownWindow.h"
#include "tests/common/FixtureCheck.h"
#include "tests/common/TestInstallation.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Finds a descendant of the form by object name and type. A wrong name or a wrong type both give
// null from findChild, and qFatal then ends the run with the name instead of letting a test go on
// with a null pointer.
template <typename T> T *control(const Form1 &form, const QString &name)
{
    T *found = form.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A shown window over 30 cycling draws and twelve files, the grid with the keyboard focus.
struct Window : ShownWindow
{
    Window()
    {
        // Draws and files are added before open(), so the window comes up over them.
        inst.addCyclingDraws(30);
        inst.addFiles(TestInstallation::numberedFiles(12));
        // A fixed day keeps the form from depending on the date of the test run.
        open([](Form1 &f) { f.setToday([] { return QDate(2011, 7, 13); }); });
        fg = ui->fg;
        fg->setFocus(Qt::OtherFocusReason);
    }
    QString fileName() const { return control<QLabel>(*form, u"Label6"_s)->text(); }
    QString fileCodes() const { return control<QPlainTextEdit>(*form, u"fe"_s)->toPlainText(); }
    QMenu *menu() const { return control<QMenu>(*form, u"menuoffg"_s); }
    // Makes the cell current the way a rebuild does: nothing is shown for it.
    void setCurrent(int gridRow, int column)
    {
        fg->setCurrentIndex(form->model()->indexOf(gridRow, column));
    }
    // Turns the row names of the data tables into grid rows. The rows are worked out from the grid
    // at the time of the call, not from fixed numbers. The last branch takes "draw" and also every
    // name not listed, so a misspelt name silently tests a draw row. It lies two above the largest
    // omission row, which leaves one row for Down to move to.
    int row(const QString &which) const
    {
        return which == u"largest"  ? grid().largestRow()
               : which == u"marker" ? grid().markerRow()
               : which == u"below"  ? grid().markerRow() + 1
                                    : grid().largestRow() - 2;
    }

    // Borrowed from ui and set once the window is open; the window keeps ownership.
    FrozenTableView *fg = nullptr;
};

} // namespace

class TestGridKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void movingShowsTheFile_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("movedTo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("codes");
        // Column 5 is the last digit and column 6 the first file, so one step right shows file 1.
        QTest::newRow("right from the last digit")
            << 5 << int(Qt::Key_Right) << 6 << u"第 1 组"_s << u"00 91 "_s;
        QTest::newRow("left") << 8 << int(Qt::Key_Left) << 7 << u"第 2 组"_s << u"11 92 "_s;
        // Up and Down stay in column 9, so the file shown is that of the column already current: 9
        // - 5 = 4. Moving within a column is enough to show it.
        QTest::newRow("down in a file column")
            << 9 << int(Qt::Key_Down) << 9 << u"第 4 组"_s << u"33 94 "_s;
        QTest::newRow("up in a file column")
            << 9 << int(Qt::Key_Up) << 9 << u"第 4 组"_s << u"33 94 "_s;
        // Column 17 is file 12, whose codes equal those of file 2; only the name tells the two
        // apart.
        QTest::newRow("end") << 7 << int(Qt::Key_End) << 17 << u"第 12 组"_s << u"11 92 "_s;
        // Columns without a file change nothing.
        QTest::newRow("home") << 9 << int(Qt::Key_Home) << 0 << QString() << QString();
        QTest::newRow("left onto a digit") << 6 << int(Qt::Key_Left) << 5 << QString() << QString();
    }
    void movingShowsTheFile()
    {
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, movedTo);
        QFETCH(QString, name);
        QFETCH(QString, codes);
        Window w;
        const int row = w.row(u"draw"_s);
        w.setCurrent(row, column);
        // Shows that setCurrent() alone displays no file, so a name seen after the key comes from
        // the key.
        QVERIFY(w.fileName().isEmpty());
        QTest::keyClick(w.fg, Qt::Key(key));
        // x is the column and y the row. Only the column is compared, since Up and Down change the
        // row.
        QCOMPARE(GridClicks::current(*w.form).x(), movedTo);
        QCOMPARE(w.fileName(), name);
        QCOMPARE(w.fileCodes(), codes);
        QVERIFY(w.messages.shown().isEmpty());
    }

    // Tab and Shift+Tab go on to the other controls: the current cell stays and no file is shown.
    void tabLeavesTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        // These are the grid's neighbours in the tab order, so a control placed directly before or
        // after the grid changes the expected names.
        QTest::newRow("tab") << int(Qt::Key_Tab) << u"fe2(4)"_s;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << u"fe"_s;
    }
    void tabLeavesTheGrid()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        Window w;
        QApplication::setActiveWindow(w.form.get());
        // QApplication::focusWidget() names a widget only while its window is active, so the
        // checks below need this wait. The grid gets the focus again afterwards, to be sure that
        // Tab starts from it.
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        w.fg->setFocus(Qt::OtherFocusReason);
        const int row = w.row(u"draw"_s);
        // Column 7 belongs to file 2, where an arrow key would show a file. An empty name
        // therefore tells that Tab was not taken for a move within the grid.
        w.setCurrent(row, 7);
        QTest::keyClick(w.fg, Qt::Key(key));
        QCOMPARE(GridClicks::current(*w.form), QPoint(7, row));
        QVERIFY(w.fileName().isEmpty());
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void drawColumnsKeepTheFileShown()
    {
        Window w;
        const int row = w.row(u"draw"_s);
        GridClicks::click(*w.form, row, 7);
        QCOMPARE(w.fileName(), u"第 2 组"_s);
        // Home goes to the period and Right to the first digit. Neither column has a file, so the
        // name, codes and count from the click must survive both moves.
        QTest::keyClick(w.fg, Qt::Key_Home);
        QCOMPARE(GridClicks::current(*w.form), QPoint(0, row));
        QTest::keyClick(w.fg, Qt::Key_Right);
        QCOMPARE(GridClicks::current(*w.form), QPoint(1, row));
        QCOMPARE(w.fileName(), u"第 2 组"_s);
        QCOMPARE(w.fileCodes(), u"11 92 "_s);
        QCOMPARE(control<QLabel>(*w.form, u"Label7"_s)->text(), u"后二 所列 2 注"_s);
    }

    void spaceTogglesTheStar_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("star");
        // Whether a star comes depends on the column alone: from 6 up it does, whatever the row,
        // and below 6 it does not.
        QTest::newRow("draw cell of a file") << u"draw"_s << 10 << true;
        QTest::newRow("largest omission of a file") << u"largest"_s << 7 << true;
        QTest::newRow("marker row of a file") << u"marker"_s << 8 << true;
        QTest::newRow("empty row under the markers") << u"below"_s << 12 << true;
        QTest::newRow("period") << u"draw"_s << 0 << false;
        QTest::newRow("marker row of a digit") << u"marker"_s << 3 << false;
    }
    void spaceTogglesTheStar()
    {
        QFETCH(QString, row);
        QFETCH(int, column);
        QFETCH(bool, star);
        Window w;
        const int markerRow = w.grid().markerRow();
        w.setCurrent(w.row(row), column);
        QTest::keyClick(w.fg, Qt::Key_Space);
        QCOMPARE(w.grid().markedColumns(), star ? std::set<int>{column} : std::set<int>{});
        // The star appears in the marker row even when Space was pressed in another row.
        QCOMPARE(w.grid().cellText(markerRow, column), star ? u"★"_s : QString());
        // The current cell stays where it was.
        QCOMPARE(GridClicks::current(*w.form), QPoint(column, w.row(row)));
        QTest::keyClick(w.fg, Qt::Key_Space);
        QVERIFY(w.grid().markedColumns().empty());
        // Another star stays when this one comes and goes.
        w.form->model()->toggleMarker(15);
        // None of the data rows uses column 15, so its star is separate from the one Space
        // toggles. For column 10 the set goes from {15} to {10, 15} and back; for a period or
        // digit column it stays {15} throughout.
        QTest::keyClick(w.fg, Qt::Key_Space);
        QTest::keyClick(w.fg, Qt::Key_Space);
        QCOMPARE(w.grid().markedColumns(), std::set<int>{15});
    }

    void menuKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("name");
        // Held as int because the data columns are declared int, and QTest refuses a value of
        // another type when the row is filled. The test casts them back for keyClick.
        const int menuKey = Qt::Key_Menu;
        const int f10 = Qt::Key_F10;
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("menu key, draw cell of a file")
            << menuKey << none << u"draw"_s << 10 << true << u"第 5 组"_s;
        QTest::newRow("shift+f10, draw cell of a file")
            << f10 << shift << u"draw"_s << 10 << true << u"第 5 组"_s;
        QTest::newRow("menu key, largest omission")
            << menuKey << none << u"largest"_s << 7 << true << u"第 2 组"_s;
        QTest::newRow("shift+f10, largest omission")
            << f10 << shift << u"largest"_s << 7 << true << u"第 2 组"_s;
        // The cell's file is shown as by a right click, but an empty cell has no menu.
        QTest::newRow("menu key, empty marker cell")
            << menuKey << none << u"marker"_s << 8 << false << u"第 3 组"_s;
        QTest::newRow("shift+f10, figures under the markers")
            << f10 << shift << u"below"_s << 8 << true << u"第 3 组"_s;
        QTest::newRow("menu key, period")
            << menuKey << none << u"draw"_s << 0 << false << QString();
        QTest::newRow("shift+f10, digit") << f10 << shift << u"draw"_s << 5 << false << QString();
        // F10 alone is no menu key.
        QTest::newRow("f10") << f10 << none << u"draw"_s << 10 << false << QString();
    }
    void menuKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, row);
        QFETCH(int, column);
        QFETCH(bool, menu);
        QFETCH(QString, name);
        Window w;
        QMenu *m = w.menu();
        // A failed QCOMPARE returns from the test at once, so the guard is what closes the menu
        // then. It is declared after the window and so runs before the window, and the menu with
        // it, is destroyed.
        const auto closeMenu = qScopeGuard([m] { m->hide(); });
        w.setCurrent(w.row(row), column);
        QTest::keyClick(w.fg, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m->isVisible(), menu);
        QCOMPARE(w.fileName(), name);
        QCOMPARE(GridClicks::current(*w.form), QPoint(column, w.row(row)));
        // The name and the current cell are checked for all rows; what follows needs an open menu.
        if (!menu)
            return;
        // The delete entry is already active when the menu opens, which is why Enter alone is
        // enough in menuKeyThenEnterDeletes.
        QCOMPARE(m->activeAction(), control<QAction>(*w.form, u"delthis"_s));
        QCOMPARE(m->activeAction()->text(), u"删除该数据"_s);
        // On the cell: it starts at the cell's left edge, just below it or, where the screen
        // ends, just above it.
        const QModelIndex cell = w.form->model()->indexOf(w.row(row), column);
        // visualRect() is in viewport coordinates, so the mapping goes through the viewport;
        // mapping from the table itself would be off by its headers and frame.
        const QRect onScreen(w.fg->viewport()->mapToGlobal(w.fg->visualRect(cell).topLeft()),
                             w.fg->visualRect(cell).size());
        QVERIFY(w.fg->viewport()->rect().contains(w.fg->visualRect(cell)));
        QCOMPARE(m->x(), onScreen.left());
        // QRect::bottom() is the last row of pixels inside the rectangle: a cell at y 100 with
        // height 20 ends at 119, and the first pixel below it is 120. The tolerance of one accepts
        // both as the menu's top.
        QVERIFY2(qAbs(m->y() - onScreen.bottom()) <= 1 ||
                     qAbs(m->geometry().bottom() - onScreen.bottom()) <= 1,
                 qPrintable(u"menu %1, cell %2"_s.arg(m->y()).arg(onScreen.bottom())));
    }

    void menuKeyOnAFileScrolledAway()
    {
        Window w;
        QMenu *m = w.menu();
        const auto closeMenu = qScopeGuard([m] { m->hide(); });
        w.setCurrent(w.row(u"draw"_s), 17);
        // Scrolling leaves the current cell alone, so the menu key still acts on column 17 while
        // the view has been moved to column 6 and the top rows.
        w.fg->scrollTo(w.form->model()->indexOf(w.row(u"draw"_s), 6));
        w.fg->scrollToTop();
        QTest::keyClick(w.fg, Qt::Key_Menu);
        QVERIFY(m->isVisible());
        // Taken after the key press, because the cell's place changes when the view scrolls to it.
        const QRect cell = w.fg->visualRect(w.fg->currentIndex());
        QVERIFY(w.fg->viewport()->rect().contains(cell));
        QCOMPARE(m->x(), w.fg->viewport()->mapToGlobal(cell.topLeft()).x());
    }

    void menuKeyThenEnterDeletes()
    {
        Window w;
        QMenu *m = w.menu();
        const auto closeMenu = qScopeGuard([m] { m->hide(); });
        w.setCurrent(w.row(u"draw"_s), 8);
        QTest::keyClick(w.fg, Qt::Key_Menu);
        QVERIFY(m->isVisible());
        // Sent to the menu, not to the grid.
        QTest::keyClick(m, Qt::Key_Return);
        QVERIFY(!m->isVisible());
        QVERIFY(w.ui->settle());
        // The warning comes before the deletion and the success message after it, so the order
        // matters as well.
        QCOMPARE(w.messages.texts(),
                 (QStringList{u"该操作会删除该条数据，请检查无误后，再行删除"_s, u"删除成功"_s}));
        QCOMPARE(w.inst.db().countFiles().value(), 11);
        // File 3 is gone: file 4 is the third now.
        QCOMPARE(w.inst.db().oneFile(3).value()->haoma, u"33 94"_s);
    }

    void enterInTheDigitsBoxStores_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter of the keypad") << int(Qt::Key_Enter);
    }
    void enterInTheDigitsBoxStores()
    {
        QFETCH(int, key);
        Window w;
        auto *period = control<QLineEdit>(*w.form, u"fe3(0)"_s);
        auto *digits = control<QLineEdit>(*w.form, u"fe3(1)"_s);
        period->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(period, u"20110713-031"_s);
        // Enter in the period box stores nothing yet.
        QTest::keyClick(period, Qt::Key(key));
        QCOMPARE(w.inst.db().countDraws().value(), 30);
        digits->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(digits, u"83156"_s);
        // Qt marks keys of the number pad with KeypadModifier, so the Enter row sends it as a real
        // keypad would.
        QTest::keyClick(digits, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(w.ui->settle());
        QVERIFY(w.messages.shown().isEmpty());
        // 30 draws and the new one. The grid is checked too, since storing must also bring the
        // draw into the table on screen.
        QCOMPARE(w.inst.db().countDraws().value(), 31);
        QCOMPARE(w.form->lastStoredPeriod(), u"20110713-031"_s);
        QCOMPARE(w.grid().draws.size(), 31);
        // The digits stay in the box after they are stored.
        QCOMPARE(digits->text(), u"83156"_s);
    }

    void enterInTheDigitsBoxRefusesAsThePlusDoes()
    {
        Window w;
        auto *digits = control<QLineEdit>(*w.form, u"fe3(1)"_s);
        control<QLineEdit>(*w.form, u"fe3(0)"_s)->setText(u"20110713-031"_s);
        digits->setFocus(Qt::TabFocusReason);
        // Four digits, one short of the five required.
        QTest::keyClicks(digits, u"8315"_s);
        QTest::keyClick(digits, Qt::Key_Return);
        // Read without settle(), so the refusal must be there as soon as the key has been handled.
        QCOMPARE(w.messages.texts(),
                 QStringList{u"开奖号输入有误，请输入五位数字（0 到 9），例如 83156。"_s});
        QCOMPARE(w.inst.db().countDraws().value(), 30);
        // The same answer as the red "+".
        QTest::mouseClick(control<QPushButton>(*w.form, u"PushButton7"_s), Qt::LeftButton);
        // Both boxes still hold the same text, so the button adds a second message equal to the
        // first.
        QCOMPARE(w.messages.texts().size(), 2);
        QCOMPARE(w.messages.texts()[1], w.messages.texts()[0]);
    }
};

QTEST_MAIN(TestGridKeyboard)
#include "tst_gridkeyboard.moc"
