#include "app/core/GridBuilder.h"
#include "app/ui/Form1.h"
#include "app/ui/GridController.h"
#include "app/ui/OmissionModel.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/app/ui/ShownWindow.h"
#include "tests/common/FixtureCheck.h"
#include "tests/common/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FileRangeRequest)

namespace {

// A shown window over 200 cycling draws (the newest 120 on screen) and 20 files; `offThread`:
// every build runs off the window's thread, however small.
struct Window : ShownWindow
{
    explicit Window(bool offThread)
    {
        inst.addCyclingDraws(stored);
        inst.addFiles(TestInstallation::numberedFiles(20));
        open();
        // Active before the test acts: a real window system activates a shown window when it
        // gets to it, and the focus then coming into a grid a build left without a current
        // cell puts one on its first cell, in one window of a pair and not the other.
        QApplication::setActiveWindow(form.get());
        requireFixture(QTest::qWaitForWindowActive(form.get()), "the window active");
        grids = form->findChild<GridController *>();
        requireFixture(grids, "the grid's controller");
        if (offThread)
            grids->setSyncLimit(0);
    }
    // Until the build asked for last is done; false when it never is.
    [[nodiscard]] bool settle() const
    {
        QElapsedTimer waited;
        waited.start();
        while (grids->building() && waited.elapsed() < 30000)
            QTest::qWait(2);
        return !grids->building();
    }
    // Stores n draws after the newest, in one go.
    void storeDraw(int n = 1)
    {
        inst.addDraws(QStringList(n, u"12345"_s), u"20110713"_s, stored + 1);
        stored += n;
    }
    void load(int count)
    {
        ui->fe2[4]->setText(QString::number(count));
        ui->PushButton4->click();
    }
    void showRange(int low, int high, const QString &pair)
    {
        ui->fe2[2]->setText(QString::number(low));
        ui->fe2[3]->setText(QString::number(high));
        ui->cbx1->setCurrentText(pair);
        ui->PushButton3->click();
    }
    // 删除该数据 on a cell of the column, answered yes.
    void deleteFileOf(int column)
    {
        ui->fg->setCurrentIndex(form->model()->indexOf(1, column));
        ui->delthis->trigger();
    }

    GridController *grids = nullptr;
    int stored = 200;
};

// The grid on screen is the one a rebuild from the database gives for the range.
void compareWithRebuild(const Window &w, const FileRangeRequest &range, qint64 count = 120)
{
    const auto expected = GridBuilder::rebuild(w.inst.db(), DrawCount{count}, range);
    QVERIFY(expected.ok());
    QCOMPARE(w.grid().draws, expected->draws);
    QCOMPARE(w.grid().range, range);
    QCOMPARE(w.grid().files.size(), expected->files.size());
    for (size_t k = 0; k < expected->files.size(); ++k) {
        QCOMPARE(w.grid().files[k].header, expected->files[k].header);
        QCOMPARE(w.grid().files[k].omissions(), expected->files[k].omissions());
        QCOMPARE(w.grid().files[k].stats, expected->files[k].stats);
    }
}

} // namespace

class TestGridBuilds : public QObject
{
    Q_OBJECT
private slots:
    // Off the window's thread or on it, every action leaves the same window: grid, stars,
    // current cell, scroll position, boxes and labels.
    void sameWindowEitherWay_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action :
             {"+", "验证", "new draw", "more new draws than the window", "deletion", "nothing new"})
            QTest::newRow(action) << QString::fromUtf8(action);
    }
    void sameWindowEitherWay()
    {
        QFETCH(QString, action);
        Window here(false);
        Window there(true);
        for (Window *w : {&here, &there}) {
            // Stars on a file column and a draw column, the current cell on a draw.
            w->form->model()->toggleMarker(8);
            w->form->model()->toggleMarker(2);
            w->ui->fg->setCurrentIndex(w->form->model()->indexOf(100, 9));
            if (action == u"+"_s) {
                w->load(150);
            } else if (action == u"验证"_s) {
                w->showRange(5, 16, u"2,4"_s);
            } else if (action == u"new draw"_s) {
                w->storeDraw();
                QVERIFY(w->form->Resetfg());
            } else if (action == u"more new draws than the window"_s) {
                w->storeDraw(130);
                QVERIFY(w->form->Resetfg());
            } else if (action == u"deletion"_s) {
                w->deleteFileOf(7);
            } else {
                QVERIFY(w->form->Resetfg());
            }
            QVERIFY(w->settle());
        }
        QCOMPARE(there.grid().draws, here.grid().draws);
        QVERIFY(there.grid().files == here.grid().files);
        QCOMPARE(there.grid().range, here.grid().range);
        QCOMPARE(there.grid().markedColumns(), here.grid().markedColumns());
        // New draws keep the stars by column, those of the digit columns too.
        if (action.contains(u"new"_s))
            QCOMPARE(here.grid().markedColumns(), (std::set<int>{2, 8}));
        const QModelIndex current = here.ui->fg->currentIndex();
        QCOMPARE(there.ui->fg->currentIndex().row(), current.row());
        QCOMPARE(there.ui->fg->currentIndex().column(), current.column());
        QCOMPARE(there.ui->fg->verticalScrollBar()->value(),
                 there.ui->fg->verticalScrollBar()->maximum());
        QCOMPARE(there.ui->Label7->text(), here.ui->Label7->text());
        QCOMPARE(there.ui->fe2[3]->text(), here.ui->fe2[3]->text());
        QCOMPARE(there.messages.texts(), here.messages.texts());
    }

    // Off the window's thread or on it, a new draw leaves whoever reads older rows on them.
    void newDrawLeavesTheReaderEitherWay()
    {
        Window here(false);
        Window there(true);
        for (Window *w : {&here, &there}) {
            QTableView *fg = w->ui->fg;
            fg->verticalScrollBar()->setValue(fg->verticalHeader()->sectionPosition(30) + 4);
            w->storeDraw();
            QVERIFY(w->form->Resetfg());
            QVERIFY(w->settle());
            QCOMPARE(w->form->lastStoredPeriod(), u"20110714-081"_s);
        }
        QTableView *fg = there.ui->fg;
        QCOMPARE(fg->rowAt(0), 29);
        QCOMPARE(fg->rowViewportPosition(29), -4);
        QCOMPARE(fg->verticalScrollBar()->value(), here.ui->fg->verticalScrollBar()->value());
    }

    // A build asked for while another is under way wins: the older one never reaches the screen.
    void newestRequestWins()
    {
        Window w(true);
        QSignalSpy shown(w.grids, &GridController::gridShown);
        QSignalSpy built(w.grids, &GridController::gridBuilt);
        w.load(30);
        QVERIFY(w.grids->building());
        w.load(50);
        QVERIFY(w.settle());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(built.size(), 1);
        QCOMPARE(w.grid().draws.size(), 50);
        QCOMPARE(w.ui->Label5->text(), u"20110714-080  99999"_s);
    }

    // Stars toggled while a build runs stay: with a new draw all stars do, with "+" those set
    // before it go and those set since stay.
    void starsToggledMeanwhileStay()
    {
        Window w(true);
        w.form->model()->toggleMarker(6); // file 1
        w.storeDraw();
        QVERIFY(w.form->Resetfg());
        w.form->model()->toggleMarker(10); // file 5
        w.form->model()->toggleMarker(3);  // a digit column
        QVERIFY(w.settle());
        QCOMPARE(w.grid().markedColumns(), (std::set<int>{3, 6, 10}));
        QCOMPARE(w.form->lastStoredPeriod(), u"20110714-081"_s);

        w.load(120);
        w.form->model()->toggleMarker(7); // file 2
        QVERIFY(w.settle());
        QCOMPARE(w.grid().markedColumns(), std::set<int>{7});
    }

    // A file deleted while a build runs stays deleted, and its later files keep their new
    // numbers, whatever the build had read.
    void deletionMeanwhileStays_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("a new draw") << u"new draw"_s;
        QTest::newRow("验证") << u"验证"_s;
        QTest::newRow("+") << u"+"_s;
    }
    void deletionMeanwhileStays()
    {
        QFETCH(QString, during);
        Window w(true);
        FileRangeRequest range{1, 19, {4, 5}};
        if (during == u"new draw"_s) {
            w.storeDraw();
            QVERIFY(w.form->Resetfg());
        } else if (during == u"验证"_s) {
            w.showRange(2, 20, u"1,2"_s);
            range = {2, 19, {1, 2}};
        } else {
            w.load(120);
        }
        QVERIFY(w.grids->building());
        w.form->model()->toggleMarker(14); // file 9, later file 8
        w.deleteFileOf(8);                 // file 3
        QVERIFY(w.settle());
        QCOMPARE(w.inst.db().countFiles().value(), 19);
        compareWithRebuild(w, range);
        QCOMPARE(w.grid().columnOf(8) >= 0, w.grid().markedFiles.count(8) > 0);
        QCOMPARE(w.ui->fe2[3]->text(), u"19"_s);
    }

    // A file added while a build runs comes with it when the range ended at the last file,
    // whatever the build had read.
    void additionMeanwhileComes_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("a new draw") << u"new draw"_s;
        QTest::newRow("验证") << u"验证"_s;
        QTest::newRow("+") << u"+"_s;
    }
    void additionMeanwhileComes()
    {
        QFETCH(QString, during);
        Window w(true);
        FileRangeRequest range{1, 21, {4, 5}};
        if (during == u"new draw"_s) {
            w.storeDraw();
            QVERIFY(w.form->Resetfg());
        } else if (during == u"验证"_s) {
            w.showRange(2, 20, u"1,2"_s);
            range = {2, 21, {1, 2}};
        } else {
            w.load(120);
        }
        QVERIFY(w.grids->building());
        w.inst.addFiles({u"45"_s});
        w.grids->takeAddedFile(21);
        QVERIFY(w.settle());
        compareWithRebuild(w, range);
    }

    // A new draw moves a full window's hit words where they lie, unless another grid holds them.
    void newDrawMovesTheWordsInPlace()
    {
        Window w(true);
        const quint64 *words = w.grid().files.front().hits.get();
        w.storeDraw();
        QVERIFY(w.form->Resetfg());
        QVERIFY(w.settle());
        QCOMPARE(w.grid().files.front().hits.get(), words);
        compareWithRebuild(w, {1, 20, {4, 5}});

        const OmissionGrid held = w.grid();
        w.storeDraw();
        QVERIFY(w.form->Resetfg());
        QVERIFY(w.settle());
        QVERIFY(w.grid().files.front().hits.get() != words);
        compareWithRebuild(w, {1, 20, {4, 5}});
        QCOMPARE(held.draws.last().period, u"20110714-081"_s);
        QCOMPARE(held.files[9].omissions().back(), 1); // file 10 hit the draw before, not this
    }

    // Draws stored while a range view is built come with it.
    void newDrawMeanwhileComesWithTheRange()
    {
        Window w(true);
        w.showRange(11, 20, u"1,2"_s);
        w.storeDraw();
        QVERIFY(w.form->Resetfg());
        QVERIFY(w.settle());
        compareWithRebuild(w, {11, 20, {1, 2}});
        QCOMPARE(w.ui->Label7->text(), u"前二 56 注"_s);
        QVERIFY(w.messages.shown().isEmpty());
    }

    // A request that fails leaves what it won over, and the draws stored meanwhile, to reach the
    // screen, as they would have before it when it ran at once.
    void failedRequestLeavesWhatCameBefore_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("drawAfter"); // a new draw while the failing request runs
        QTest::addColumn<FileRangeRequest>("shown");
        const FileRangeRequest all{1, 20, {4, 5}};
        QTest::newRow("a new draw") << u"new draw"_s << false << all;
        QTest::newRow("a range view") << u"验证"_s << false << FileRangeRequest{11, 20, {1, 2}};
        QTest::newRow("nothing, a new draw after") << QString() << true << all;
        QTest::newRow("a range view, a new draw after")
            << u"验证"_s << true << FileRangeRequest{11, 20, {1, 2}};
    }
    void failedRequestLeavesWhatCameBefore()
    {
        QFETCH(QString, before);
        QFETCH(bool, drawAfter);
        QFETCH(FileRangeRequest, shown);
        Window w(true);
        if (before == u"new draw"_s) {
            w.storeDraw();
            QVERIFY(w.form->Resetfg());
        } else if (!before.isEmpty()) {
            w.showRange(11, 20, u"1,2"_s);
        }
        w.showRange(15, 40, u"4,5"_s);
        if (drawAfter) {
            w.storeDraw();
            QVERIFY(w.form->Resetfg());
        }
        QVERIFY(w.settle());
        QCOMPARE(w.messages.texts(), QStringList{u"二码文件数量不足，请重新指定文件个数！"_s});
        compareWithRebuild(w, shown);
    }

    // A build that fails says so when it ends, as it would at once; the grid stays.
    void failureToldWhenTheBuildEnds()
    {
        Window w(true);
        QSignalSpy built(w.grids, &GridController::gridBuilt);
        w.showRange(15, 40, u"4,5"_s);
        QVERIFY(w.settle());
        QCOMPARE(built.size(), 1);
        QCOMPARE(w.messages.texts(), QStringList{u"二码文件数量不足，请重新指定文件个数！"_s});
        QCOMPARE(w.messages.shown().first().icon, MessageSeam::Icon::None);
        QCOMPARE(w.grid().files.size(), size_t(20));

#ifdef Q_OS_WIN
        QSKIP("the window holds its database open, and Windows lets no one delete an open file");
#endif
        w.messages.clear();
        w.storeDraw();
        QVERIFY(QFile::remove(w.inst.db().path()));
        QVERIFY(w.form->Resetfg());
        QVERIFY(w.settle());
        QCOMPARE(w.messages.shown().size(), 1);
        QCOMPARE(w.messages.shown().first().icon, MessageSeam::Icon::Critical);
        QVERIFY(w.messages.texts().first().startsWith(u"数据库文件不存在："_s));
        QCOMPARE(w.grid().draws.size(), 120);
    }

    // Closing the window while a build runs waits for it and leaves nothing behind.
    void closingWhileABuildRuns()
    {
        Window w(true);
        w.load(200);
        QVERIFY(w.grids->building());
        w.ui.reset();
        w.form.reset();
        QTest::qWait(20);
    }

    // A rebuild of 100,000 draws and 1,000 files runs while the window's event loop goes on:
    // a timer keeps firing while it is under way.
    void largeRebuildLeavesTheLoopRunning()
    {
        TestInstallation inst;
        inst.addManyDraws(100000);
        inst.addFiles(QStringList(1000, u"01 23 45 67 89 13 57 90 24 68"_s));
        ScriptedMessageSeam messages;
        Form1 form(inst.path(), &messages);
        const Form1Parts ui(form);
        auto *grids = form.findChild<GridController *>();
        QVERIFY(grids);
        int ticksWhileBuilding = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, &ticker,
                [&] { ticksWhileBuilding += grids->building(); });
        ticker.start();

        ui.fe2[4]->setText(u"100000"_s);
        ui.PushButton4->click();
        QVERIFY(grids->building());
        QTRY_VERIFY_WITH_TIMEOUT(!grids->building(), 40000);
        QVERIFY2(ticksWhileBuilding >= 2, qPrintable(QString::number(ticksWhileBuilding)));
        QVERIFY(messages.shown().isEmpty());
        const auto expected = GridBuilder::fullBuild(inst.db(), DrawCount{100000});
        QVERIFY(expected.ok());
        QCOMPARE(form.grid().draws, expected->draws);
        QVERIFY(form.grid().files == expected->files);
    }
};

QTEST_MAIN(TestGridBuilds)
#include "tst_gridbuilds.moc"
