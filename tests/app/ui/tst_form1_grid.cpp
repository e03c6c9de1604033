/*
 * Tests the grid of Form1 in a shown window: the frozen columns and the scrolled main part must
 * line up and paint alike, a new draw or rebuild must leave scroll position, current cell and
 * selection where they belong, and glyphs and controls must fit their room. A test that needs the
 * form builds its own Window, drives it through widgets or newDraw(), and lets settle() run the
 * delayed layout before measuring positions. The alignment helpers return an empty string on
 * agreement and otherwise a text describing the first mismatch. Grid rows count from 1 and model
 * rows from 0, so rows are converted between the two.
 */
#include "app/ui/FontFit.h"
#include "app/ui/Form1.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/app/ui/GridClicks.h"
#include "tests/app/ui/ShownWindow.h"
#include "tests/common/FixtureCheck.h"
#include "tests/common/TestInstallation.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int StoredDraws = 200;

// A shown window over 200 cycling draws (the newest 120 on screen) and 60 files; file i holds the
// code of every tenth draw.
struct Window : ShownWindow
{
    // The draws and files are stored before open(), so the form's first grid is already built over
    // them.
    Window()
    {
        inst.addCyclingDraws(StoredDraws);
        QStringList files;
        // The codes are one digit doubled, in a cycle of ten: i = 9 gives "99", i = 10 gives "00"
        // again. The tenth file therefore hits a draw of 99999, which selectedHitsStayRed relies
        // on.
        for (int i = 0; i < 60; ++i)
            files << QString(2, QChar(u'0' + i % 10));
        inst.addFiles(files);
        open();
    }
    // A draw arrives and the grid follows it, as after every stored draw.
    void newDraw()
    {
        // The counter is raised before use, so the first new draw is number 201. At 120 draws a
        // day that is the 81st of the following day, the period 20110714-081 that the tests
        // expect.
        inst.addDraws({u"12345"_s}, u"20110713"_s, ++stored);
        QVERIFY(form->Resetfg());
    }
    QScrollBar *rows() const { return ui->fg->verticalScrollBar(); }
    QScrollBar *sideways() const { return ui->fg->horizontalScrollBar(); }

    // Number of the last stored draw; it must keep step with what the constructor stored, or new
    // draws would not follow on from the old ones.
    int stored = StoredDraws;
};

// Lets the views finish what they lay out later, as before the window is painted.
void settle()
{
    // Waiting runs the event loop, so posted layout requests and short timers are handled before
    // the caller measures anything.
    QTest::qWait(20);
}

// Where the two parts put a model row, in the grid's coordinates; empty when they agree on every
// row in view.
QString misalignedRows(const Form1 &form)
{
    // The two parts are separate views with separate viewports, so their row positions can only be
    // compared once both are mapped into the coordinates of fg.
    const FrozenTableView *fg = Form1Parts(form).fg;
    const QTableView *frozen = fg->frozenView();
    // With unequal viewport heights the two parts would have different scroll ranges and could
    // drift apart near the bottom, even if the rows agree at the moment.
    if (frozen->viewport()->height() != fg->viewport()->height())
        return u"viewport heights %1 and %2"_s.arg(frozen->viewport()->height())
            .arg(fg->viewport()->height());
    // rowAt() gives -1 where there is no row. At the top this becomes row 0; at the bottom it
    // means the rows end above the viewport's edge, so the last model row is used. An empty model
    // gives first = 0 and last = -1, and the loop does not run.
    const int first = std::max(fg->rowAt(0), 0);
    int last = fg->rowAt(fg->viewport()->height() - 1);
    if (last < 0)
        last = fg->model()->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        const int inMain = fg->viewport()->mapTo(fg, QPoint(0, fg->rowViewportPosition(row))).y();
        const int inFrozen =
            frozen->viewport()->mapTo(fg, QPoint(0, frozen->rowViewportPosition(row))).y();
        if (inMain != inFrozen)
            return u"row %1 at %2 in the main part, at %3 in the frozen part"_s.arg(row)
                .arg(inMain)
                .arg(inFrozen);
    }
    return {};
}

// Whether the whole of a grid row is inside the main part's viewport.
bool rowInView(const Form1 &form, int gridRow)
{
    // A row cut off at either edge counts as out of view. A 20 pixel row at 385 in a viewport 400
    // high ends at 405, so the answer is false.
    const FrozenTableView *fg = Form1Parts(form).fg;
    const int row = gridRow - 1;
    const int top = fg->rowViewportPosition(row);
    return top >= 0 && top + fg->rowHeight(row) <= fg->viewport()->height();
}

// What shows above each frozen column, where that column is: empty when it is its own header
// section, with its own text, at its own place.
QString frozenHeaderMisplaced(const Form1 &form)
{
    static const QStringList names{u"期号"_s, u"万"_s, u"千"_s, u"百"_s, u"十"_s, u"个"_s};
    const FrozenTableView *fg = Form1Parts(form).fg;
    const QHeaderView *frozen = fg->frozenView()->horizontalHeader();
    const QHeaderView *main = fg->horizontalHeader();
    // Both headers must share the same top and height first, since the points probed below are
    // taken from the main header and looked up in the frozen one.
    if (frozen->mapTo(fg, QPoint(0, 0)).y() != main->mapTo(fg, QPoint(0, 0)).y() ||
        frozen->height() != main->height())
        return u"the frozen header at %1, %2 high; the header at %3, %4 high"_s
            .arg(frozen->mapTo(fg, QPoint(0, 0)).y())
            .arg(frozen->height())
            .arg(main->mapTo(fg, QPoint(0, 0)).y())
            .arg(main->height());
    // Widths are added up from 0 without the horizontal scroll offset, because a frozen column
    // keeps its place while the main part moves under it.
    int left = 0; // where the column starts, the file columns scrolled or not
    for (int col = 0; col < names.size(); ++col) {
        const QPoint centre =
            main->mapTo(fg, QPoint(left + fg->columnWidth(col) / 2, main->height() / 2));
        left += fg->columnWidth(col);
        // childAt() returns the topmost visible child at the point, so a main header lying over
        // the frozen one is caught even if the frozen header itself has the right sections.
        const QWidget *shown = fg->childAt(centre);
        if (shown != frozen->viewport() && shown != frozen)
            return u"column %1: %2 shows over it"_s.arg(col).arg(
                shown
                    ? QString::fromLatin1(shown->metaObject()->className()) +
                          (shown->parentWidget() == main ? u" of the scrolled header"_s : QString())
                    : u"nothing"_s);
        // Asking the frozen header which section it has at that point catches a frozen header that
        // has itself been scrolled: it would be on top but answer with another column.
        const int section = frozen->logicalIndexAt(frozen->viewport()->mapFrom(fg, centre));
        const QString text = fg->model()->headerData(section, Qt::Horizontal).toString();
        if (section != col || text != names[col])
            return u"column %1: section %2 (%3) shows over it"_s.arg(col).arg(section).arg(text);
    }
    return {};
}

// The frozen header as it is painted in the window.
QImage frozenHeaderShot(const Form1 &form)
{
    const FrozenTableView *fg = Form1Parts(form).fg;
    int width = 0;
    for (int col = 0; col < OmissionGrid::FixedColumns; ++col)
        width += fg->columnWidth(col);
    const QHeaderView *main = fg->horizontalHeader();
    // The picture is taken from fg and not from the frozen header, so that anything covering the
    // header is in it too. grab() is not const, hence the cast.
    return const_cast<FrozenTableView *>(fg)
        ->grab(QRect(main->mapTo(fg, QPoint(0, 0)), QSize(width, main->height())))
        .toImage();
}

// Takes a model row, not a grid row; column 0 holds the period.
QString periodOf(const Form1 &form, int modelRow)
{
    return form.model()->index(modelRow, 0).data().toString();
}

} // namespace

class TestForm1Grid : public QObject
{
    Q_OBJECT
private slots:
    void frozenRowsStayBesideTheirCells()
    {
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        // QVERIFY2 returns from the lambda only, so after a failed step the remaining steps still
        // run, and the step name in the message tells which one broke.
        const auto check = [&](const char *step) {
            settle();
            const QString wrong = misalignedRows(f);
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(step) + u": "_s + wrong));
        };
        check("at start");
        // The box sets how many recent draws are shown and the button reloads the grid with them.
        // Going from 120 to 30 and back changes the row count both ways.
        ui.fe2[4]->setText(u"30"_s);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        check("30 draws");
        w.newDraw();
        check("a new draw");
        ui.fe2[4]->setText(u"120"_s);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        check("120 draws again");
        w.rows()->setValue(w.rows()->maximum() / 2);
        check("scrolled half way");
        w.rows()->setValue(0);
        check("scrolled to the top");
        w.newDraw();
        check("a new draw while at the top");
    }

    void newestDrawInViewAfterEveryRebuild_data()
    {
        QTest::addColumn<QString>("rebuild");
        QTest::newRow("start") << u"start"_s;
        QTest::newRow("reload with 30 draws") << u"reload 30"_s;
        QTest::newRow("reload with 120 draws") << u"reload 120"_s;
        QTest::newRow("new draw") << u"draw"_s;
        QTest::newRow("range view") << u"range"_s;
        QTest::newRow("deletion") << u"delete"_s;
    }
    void newestDrawInViewAfterEveryRebuild()
    {
        QFETCH(QString, rebuild);
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        settle();
        int sideways = 0;
        // The current cell marks what the deletion acts on and is set before the bars are moved,
        // because making a cell current can scroll the view to it.
        if (rebuild == u"delete")
            ui.fg->setCurrentIndex(f.model()->indexOf(1, 10));
        if (rebuild != u"start") {
            // Half way is neither end of the range, so a rebuild that resets the bar to 0 or runs
            // it to the maximum shows up in the comparison at the end.
            w.sideways()->setValue(w.sideways()->maximum() / 2);
            sideways = w.sideways()->value();
            QVERIFY(sideways > 0);
            // A new draw follows the newest draw from where it is in view only (see
            // newDrawLeavesTheReaderWhereHeIs).
            if (rebuild != u"draw")
                w.rows()->setValue(0);
        }
        if (rebuild == u"reload 30" || rebuild == u"reload 120") {
            if (rebuild == u"reload 30")
                ui.fe2[4]->setText(u"30"_s);
            QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        } else if (rebuild == u"draw") {
            w.newDraw();
        } else if (rebuild == u"range") {
            QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        } else if (rebuild == u"delete") {
            ui.delthis->trigger();
            QVERIFY(ui.settle());
            // Six fixed columns and 60 file columns make 66; one file fewer leaves 65.
            QCOMPARE(w.grid().columnCount(), 65);
        }
        settle();
        // No message containing 失败 ("failed") may have been shown, otherwise the view could look
        // right merely because nothing was rebuilt.
        QVERIFY(w.messages.texts().filter(u"失败"_s).isEmpty());
        // The row of largest omissions comes directly under the draws, so the row before it is the
        // newest draw.
        const int newest = w.grid().largestRow() - 1;
        QVERIFY2(
            rowInView(f, newest),
            qPrintable(u"scrolled to %1 of %2"_s.arg(w.rows()->value()).arg(w.rows()->maximum())));
        QCOMPARE(w.sideways()->value(), sideways);
        QVERIFY(misalignedRows(f).isEmpty());
    }

    // A new draw follows the newest row only when it was in view, as a log viewer does; whoever
    // reads older rows keeps them: the same draws at the same height, whatever the draw pushed out.
    void newDrawLeavesTheReaderWhereHeIs_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("reading older draws") << u"older"_s;
        QTest::newRow("reading the oldest draw, which leaves") << u"oldest"_s;
        QTest::newRow("the newest draw barely in view") << u"newest"_s;
        QTest::newRow("a range view's grid") << u"range"_s;
        QTest::newRow("a window not yet full") << u"not full"_s;
        QTest::newRow("the current cell out of view") << u"current"_s;
    }
    void newDrawLeavesTheReaderWhereHeIs()
    {
        QFETCH(QString, place);
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        if (place == u"range"_s) {
            ui.fe2[2]->setText(u"11"_s);
            ui.fe2[3]->setText(u"30"_s);
            QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        } else if (place == u"not full"_s) {
            // Only 200 draws are stored, so a window of 300 has room left: the new draw adds a row
            // and pushes none out, unlike the full window of 120.
            ui.fe2[4]->setText(u"300"_s);
            QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        }
        settle();
        const int newest = int(w.grid().draws.size()) - 1; // its model row
        if (place == u"current"_s) {
            // Chosen at the newest draw, then the older rows scrolled to.
            GridClicks::click(f, newest + 1, 9);
            QCOMPARE(GridClicks::current(f), QPoint(9, newest + 1));
        }
        w.sideways()->setValue(w.sideways()->maximum() / 2);
        const int sideways = w.sideways()->value();
        if (place == u"oldest"_s) {
            w.rows()->setValue(0);
        } else if (place == u"newest"_s) {
            // Two pixels of it at the bottom.
            w.rows()->setValue(ui.fg->verticalHeader()->sectionPosition(newest) + 2 -
                               ui.fg->viewport()->height());
        } else {
            // The three extra pixels leave the top row partly cut off, so a view that merely snaps
            // to a row's edge afterwards is noticed. With 120 draws, newest is 119 and the row
            // aimed at is 39, starting at -3.
            w.rows()->setValue(ui.fg->verticalHeader()->sectionPosition(newest / 3) + 3);
        }
        settle();
        const int top = ui.fg->rowAt(0);
        const QString period = periodOf(f, top);
        const int at = ui.fg->rowViewportPosition(top);
        // Holds for every place, the barely visible one included, since rowInView() wants the
        // whole row. Without it the checks after the new draw could pass with nothing having
        // moved.
        QVERIFY(!rowInView(f, newest + 1));

        w.newDraw();
        settle();
        QCOMPARE(w.grid().draws.last().period, u"20110714-081"_s);
        QCOMPARE(w.sideways()->value(), sideways);
        QVERIFY(misalignedRows(f).isEmpty());
        // Two visible pixels count as being in view, so here the view has to follow and show the
        // new draw in full.
        if (place == u"newest"_s) {
            QVERIFY(rowInView(f, w.grid().largestRow() - 1));
            return;
        }
        if (place == u"oldest"_s) {
            // Its draw went: the draw after it, now the oldest, at the top.
            QCOMPARE(ui.fg->rowAt(0), 0);
            QCOMPARE(ui.fg->rowViewportPosition(0), 0);
            // Before the new draw the 120 rows held draws 81 to 200; now they hold 82 to 201.
            QCOMPARE(periodOf(f, 0), u"20110713-082"_s);
        } else {
            // The reader's draw may have another row number by now, so it is recognised by its
            // period, and its pixel offset must be unchanged as well.
            QCOMPARE(periodOf(f, ui.fg->rowAt(0)), period);
            QCOMPARE(ui.fg->rowViewportPosition(ui.fg->rowAt(0)), at);
        }
        QVERIFY(!rowInView(f, w.grid().largestRow() - 1));

        // Back at the newest draw, the view follows the draws again.
        ui.fg->scrollToBottom();
        w.newDraw();
        settle();
        QVERIFY(rowInView(f, w.grid().largestRow() - 1));
    }

    // The header over 期号 万 千 百 十 个 is theirs wherever the file columns are scrolled to, at
    // any size and after any rebuild.
    void frozenHeaderStaysPut()
    {
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        settle();
        // The first picture is the reference for every later step: the frozen header must stay the
        // same pixel for pixel, whatever is scrolled, resized or rebuilt.
        const QImage first = frozenHeaderShot(f);
        const auto check = [&](const QString &step) {
            settle();
            const QString wrong = frozenHeaderMisplaced(f);
            QVERIFY2(wrong.isEmpty(), qPrintable(step + u": "_s + wrong));
            QVERIFY2(frozenHeaderShot(f) == first, qPrintable(step + u": painted otherwise"_s));
        };
        check(u"at start"_s);
        const int widest = w.sideways()->maximum();
        QVERIFY(widest > 0);
        // One pixel is the smallest shift that can show the two headers apart; the other values go
        // on to the far end.
        for (int sideways : {1, widest / 3, widest / 2, widest}) {
            w.sideways()->setValue(sideways);
            check(u"scrolled sideways to %1"_s.arg(sideways));
        }
        f.resize(f.minimumSize());
        check(u"smallest window"_s);
        f.resize(f.width() + 500, f.height() + 300);
        check(u"larger window"_s);
        // Resizing changed the range of the bar, so it is sent to its new end; the earlier maximum
        // no longer applies.
        w.sideways()->setValue(w.sideways()->maximum());
        w.newDraw();
        check(u"a new draw"_s);
        QTest::mouseClick(ui.PushButton3, Qt::LeftButton);
        check(u"range view"_s);
        ui.fe2[4]->setText(u"30"_s);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        w.sideways()->setValue(w.sideways()->maximum());
        check(u"reload with 30 draws"_s);
        ui.cbx2->setCurrentIndex(2);
        check(u"free selection"_s);
    }

    void newestDrawInViewAfterResizing()
    {
        Window w;
        Form1 &f = *w.form;
        settle();
        // Shrinking takes rows out of the viewport and growing brings more in; the newest draw
        // must stay in view through both.
        f.resize(f.minimumSize());
        settle();
        QVERIFY(rowInView(f, w.grid().largestRow() - 1));
        f.resize(f.width() + 300, f.height() + 300);
        settle();
        QVERIFY(rowInView(f, w.grid().largestRow() - 1));
        QVERIFY(misalignedRows(f).isEmpty());
    }

    void clickOnAPeriodKeepsTheSidewaysPosition()
    {
        Window w;
        Form1 &f = *w.form;
        settle();
        // With the file columns at their far end, the main part's own first columns lie scrolled
        // off to the left. A view that scrolled to the clicked cell would jump back sideways,
        // although the frozen part already shows that cell.
        w.sideways()->setValue(w.sideways()->maximum());
        const int sideways = w.sideways()->value();
        QVERIFY(sideways > 0);
        const int row = w.grid().largestRow() - 3;
        GridClicks::click(f, row, 0);
        // GridClicks::current() gives a point with the column as x and the grid row as y, the
        // reverse of the argument order of click().
        QCOMPARE(GridClicks::current(f), QPoint(0, row));
        GridClicks::click(f, row - 1, 3);
        QCOMPARE(GridClicks::current(f), QPoint(3, row - 1));
        QCOMPARE(w.sideways()->value(), sideways);
        QVERIFY(misalignedRows(f).isEmpty());
    }

    void newDrawKeepsTheCurrentCellAndSelection_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("row"); // from the newest draw row: 0 the newest, -1 the one before
        QTest::addColumn<bool>("stays"); // false: its draw leaves the window of recent draws
        QTest::newRow("by row") << 0 << -5 << true;
        QTest::newRow("by column") << 1 << -5 << true;
        QTest::newRow("free") << 2 << -5 << true;
        QTest::newRow("the newest draw") << 0 << 0 << true;
        QTest::newRow("largest omission") << 0 << 1 << true;
        // With 120 draws the newest is grid row 120, so -119 gives row 1, the draw that the next
        // one pushes out.
        QTest::newRow("the oldest draw") << 2 << -119 << false;
    }
    void newDrawKeepsTheCurrentCellAndSelection()
    {
        QFETCH(int, mode);
        QFETCH(int, row);
        QFETCH(bool, stays);
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        ui.cbx2->setCurrentIndex(mode);
        const int newest = w.grid().largestRow() - 1;
        const int gridRow = newest + row;
        GridClicks::click(f, gridRow, 9);
        if (mode == 2) {
            // A free selection of three cells, columns 9 to 11, is made through the selection
            // model, which leaves the current cell at column 9.
            const QModelIndex corner = f.model()->indexOf(gridRow, 11);
            ui.fg->selectionModel()->select(QItemSelection(ui.fg->currentIndex(), corner),
                                            QItemSelectionModel::ClearAndSelect);
        }
        const QString period = periodOf(f, gridRow - 1);
        // These are plain indexes, not persistent ones: they keep the old row numbers after the
        // draw arrives, and the expected selection is worked out from them.
        const QModelIndexList before = ui.fg->selectionModel()->selectedIndexes();
        QVERIFY(!before.isEmpty());
        const QSignalSpy reset(f.model(), &QAbstractItemModel::modelReset);

        w.newDraw();
        settle();
        // The window is full: it keeps its rows, which the views need not lay out again.
        QCOMPARE(reset.count(), 0);
        // The current cell's draw is gone, so both current cell and selection must be empty and
        // not pass to the draw that took over its row.
        if (!stays) {
            QVERIFY(!ui.fg->currentIndex().isValid());
            QVERIFY(!ui.fg->selectionModel()->hasSelection());
            return;
        }
        // The window of draws is full: the older draws moved up a row, the rows under them not.
        const int shift = row <= 0 ? -1 : 0;
        QCOMPARE(GridClicks::current(f), QPoint(9, gridRow + shift));
        if (row <= 0)
            QCOMPARE(periodOf(f, gridRow + shift - 1), period);
        QModelIndexList expected;
        const int draws = int(w.grid().draws.size());
        for (const QModelIndex &index : before) {
            // Model rows 0 to 119 are draws and move up by one; rows from 120 on stay. Row 0
            // becomes -1 and is dropped, as its draw has left the window.
            const int moved = index.row() < draws ? index.row() - 1 : index.row();
            if (moved >= 0)
                expected << f.model()->index(moved, index.column());
        }
        if (mode == 1) // a whole column stays whole
            expected << f.model()->index(draws - 1, 9);
        QModelIndexList after = ui.fg->selectionModel()->selectedIndexes();
        const auto order = [](const QModelIndex &a, const QModelIndex &b) {
            return std::pair(a.row(), a.column()) < std::pair(b.row(), b.column());
        };
        // selectedIndexes() promises no order, so both lists are sorted by row and then column
        // before they are compared.
        std::sort(expected.begin(), expected.end(), order);
        std::sort(after.begin(), after.end(), order);
        QCOMPARE(after, expected);
        QVERIFY(rowInView(f, w.grid().largestRow() - 1));
    }

    void selectedHitsStayRed()
    {
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        // The colours are compared with the palette's Active group, which applies only while the
        // window is active.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const int newest = w.grid().largestRow() - 1;
        // The newest draw is 99999: a hit for files 10, 20, ..., in columns 15, 25, ...
        QCOMPARE(w.grid().cellText(newest, 15), u"中"_s);
        // The click goes to the cell beside the hit; the whole row becomes selected, as the next
        // check confirms, while the hit is not the current cell.
        GridClicks::click(f, newest, 16);
        settle();
        QVERIFY(ui.fg->selectionModel()->isSelected(f.model()->indexOf(newest, 15)));
        const QRect hit = ui.fg->visualRect(f.model()->indexOf(newest, 15));
        const QRect miss = ui.fg->visualRect(f.model()->indexOf(newest, 16));
        const QImage shot = ui.fg->viewport()->grab().toImage();
        const QColor highlight = ui.fg->palette().color(QPalette::Active, QPalette::Highlight);
        // The style may shade its selection a little.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        // Five pixels in, the hit is still red, but one pixel in, its edge shows the selection
        // colour. The neighbouring miss has the selection colour at five pixels too.
        QCOMPARE(shot.pixelColor(hit.left() + 5, hit.center().y()), QColor(Qt::red));
        QVERIFY(near(shot.pixelColor(hit.left() + 1, hit.center().y()), highlight));
        QVERIFY(near(shot.pixelColor(miss.left() + 5, miss.center().y()), highlight));
    }

    // The frozen part shows its cells as the main part would under it, a selected row too.
    void frozenCellsPaintAsTheMainParts()
    {
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Only with the main part unscrolled do its first columns lie at the same place as the
        // frozen ones, so that one rectangle fits both pictures.
        w.sideways()->setValue(0);
        // The clicked column lies outside the fixed ones, so the compared cells are selected
        // without the current cell being among them.
        GridClicks::click(f, w.grid().largestRow() - 1, OmissionGrid::FixedColumns + 1);
        settle();
        QTableView *frozen = ui.fg->frozenView();
        int width = 0;
        for (int col = 0; col < OmissionGrid::FixedColumns; ++col)
            width += ui.fg->columnWidth(col);
        const QRect cells(0, 0, width, ui.fg->viewport()->height());
        const QImage inFrozen = frozen->viewport()->grab(cells).toImage();
        // The frozen view is hidden for the second picture so that the main part's own cells are
        // captured, and shown again afterwards.
        frozen->hide();
        const QImage inMain = ui.fg->viewport()->grab(cells).toImage();
        frozen->show();
        QCOMPARE(inFrozen, inMain);
    }

    // The header keeps its height from grid to grid and measures itself again for a new font.
    void headerHeightFollowsItsFont()
    {
        Window w;
        QHeaderView *header = w.ui->fg->horizontalHeader();
        const int before = header->sizeHint().height();
        w.newDraw();
        QCOMPARE(header->sizeHint().height(), before);
        QFont larger = header->font();
        // Tripling the size makes the text clearly taller, so a height remembered from the old
        // font cannot pass the check.
        larger.setPointSize(larger.pointSize() * 3);
        header->setFont(larger);
        QVERIFY(header->sizeHint().height() > before);
    }

    void smallestWindowKeepsTheSettingsColumn()
    {
        Window w;
        Form1 &f = *w.form;
        const Form1Parts &ui = *w.ui;
        // The size asked for is below the form's minimum, and Qt holds a widget to its minimum
        // size, so the form must end up larger than 400 by 300.
        f.resize(400, 300);
        settle();
        QVERIFY(f.width() > 400);
        QVERIFY(f.height() > 300);
        // geometry() is relative to a widget's parent: the first group is checked against the
        // form's rectangle, the second against that of GroupBox1.
        const QRect window = f.rect();
        for (const QWidget *part :
             {static_cast<const QWidget *>(ui.GroupBox1), static_cast<const QWidget *>(ui.fg),
              static_cast<const QWidget *>(ui.Label5)})
            QVERIFY2(window.contains(part->geometry()), qPrintable(part->objectName()));
        // Everything of the settings column inside it, the file box still tall enough to read.
        for (const QWidget *part :
             {static_cast<const QWidget *>(ui.GroupBox4), static_cast<const QWidget *>(ui.fe),
              static_cast<const QWidget *>(ui.Label7)})
            QVERIFY(ui.GroupBox1->rect().contains(part->geometry()));
        QVERIFY(ui.fe->height() >= 90);
        QVERIFY(rowInView(f, w.grid().largestRow() - 1));
    }

    void glyphsShrinkToFitTheirRoom_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("fits already") << 8.0 << false;
        QTest::newRow("as on a screen of high font resolution") << 40.0 << true;
    }
    void glyphsShrinkToFitTheirRoom()
    {
        QFETCH(qreal, points);
        QFETCH(bool, shrinks);
        QFont big(u"Arial"_s);
        big.setPointSizeF(points);
        big.setBold(true);
        // The room is 13 by 13 pixels. Family and weight must survive the fitting; only the point
        // size may change, and not at all when the glyph fits already.
        const QFont font = fittedFont(big, u"+"_s, QSize(13, 13));
        QCOMPARE(font.family(), u"Arial"_s);
        QVERIFY(font.bold());
        QCOMPARE(font.pointSizeF() < points, shrinks);
        // The tight rectangle covers the inked part of the glyph only, not the line height, which
        // would be far larger than a plus sign.
        const QRect glyph = QFontMetrics(font).tightBoundingRect(u"+"_s);
        QVERIFY(glyph.width() <= 13 && glyph.height() <= 13);
    }

    void manualEntryPlusFitsItsButton()
    {
        Window w;
        const QPushButton *plus = w.ui->PushButton7;
        QCOMPARE(plus->text(), u"+"_s);
        QCOMPARE(plus->font().family(), u"Arial"_s);
        QVERIFY(plus->font().bold());
        // The size is only bounded above, since how far it must shrink depends on the screen's
        // font resolution.
        QVERIFY(plus->font().pointSizeF() <= 14.25);
        const QRect glyph = QFontMetrics(plus->font()).tightBoundingRect(u"+"_s);
        // Four pixels are kept free in each direction, two on either side of a centred glyph,
        // leaving room for the button's frame.
        QVERIFY2(glyph.width() <= plus->width() - 4 && glyph.height() <= plus->height() - 4,
                 qPrintable(u"%1x%2 in %3x%4"_s.arg(glyph.width())
                                .arg(glyph.height())
                                .arg(plus->width())
                                .arg(plus->height())));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestForm1Grid)
#include "tst_form1_grid.moc"
