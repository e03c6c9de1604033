#include "app/core/GridBuilder.h"
#include "app/core/GridPlanner.h"
#include "tests/common/TestInstallation.h"

#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FileRangeRequest)
Q_DECLARE_METATYPE(GridJob::Kind)

namespace {

// The planner over a grid of its own, with the queue's part played by hand: a job off the
// thread waits until run() (a newer one takes its place, as only the newest counts), a job here
// runs at once. 200 cycling draws, 20 files.
struct Desk
{
    Desk()
    {
        inst.addCyclingDraws(stored);
        inst.addFiles(TestInstallation::numberedFiles(20));
    }
    void ask(std::optional<GridPlanner::Build> build)
    {
        if (!build)
            return;
        jobs << build->job.kind;
        if (!build->here) {
            waiting = std::move(build);
            return;
        }
        waiting.reset();
        take(runGridJob(inst.db(), build->job));
    }
    void take(Result<GridJobOutcome> outcome)
    {
        if (outcome)
            readWhole << std::holds_alternative<OmissionGrid>(*outcome);
        GridPlanner::Reply reply =
            planner.finished(std::move(outcome), [this](const GridPlanner::Notice &n) {
                notices << n.text;
                critical << n.critical;
            });
        if (reply.screen) {
            kinds << reply.screen->kind;
            const bool keeps = GridPlanner::keepsShape(screen, *reply.screen);
            const auto shape = [this] {
                return std::pair(screen.draws.size(), screen.files.size());
            };
            const auto before = shape();
            GridPlanner::put(screen, std::move(*reply.screen), nullptr);
            keptShape << keeps;
            shapeMistold += keeps != (shape() == before);
        }
        done += reply.done;
        ask(std::move(reply.next));
    }
    // Runs what waits until nothing does.
    void run()
    {
        while (waiting) {
            const GridPlanner::Build build = *std::exchange(waiting, std::nullopt);
            take(runGridJob(inst.db(), build.job));
        }
    }
    void storeDraw(int n = 1)
    {
        inst.addDraws(QStringList(n, u"12345"_s), u"20110713"_s, stored + 1);
        stored += n;
    }
    void deleteFile(int id)
    {
        QVERIFY(inst.db().deleteFile(id).ok());
        screen.removeDeletedFile(id);
        ask(planner.fileDeleted(id));
    }
    void addFile()
    {
        inst.addFiles({u"45"_s});
        screen.takeAddedFile(21);
        ask(planner.fileAdded(21));
    }
    // The first load, at once, before the test's own limit holds.
    void loaded(qint64 limit)
    {
        ask(planner.load(DrawCount{120}));
        planner.setSyncLimit(limit);
        jobs.clear();
        kinds.clear();
        readWhole.clear();
        done = 0;
    }
    // Takes out the draw on screen at `row` (oldest first) as another process would: the
    // planner is not told.
    void removeBeside(qsizetype row)
    {
        QVERIFY(inst.db().removeDraw(screen.draws.period(row)).ok());
    }

    TestInstallation inst;
    int stored = 200;
    OmissionGrid screen;
    GridPlanner planner{screen};
    std::optional<GridPlanner::Build> waiting;
    QList<GridJob::Kind> jobs;  // every job asked for, in order
    QList<GridJob::Kind> kinds; // the plans whose results reached the screen
    QList<bool> readWhole;      // per result: whether it read the window's draws anew
    QList<bool> keptShape;      // per result on screen: whether keepsShape() said it keeps it
    int shapeMistold = 0;       // results of which keepsShape() said otherwise than put() did
    QStringList notices;
    QList<bool> critical;
    int done = 0;
};

// The grid on screen is the one a rebuild from the database gives for the range.
void compareWithRebuild(const Desk &d, const FileRangeRequest &range)
{
    const auto expected = GridBuilder::rebuild(d.inst.db(), DrawCount{120}, range);
    QVERIFY(expected.ok());
    QCOMPARE(d.screen.draws, expected->draws);
    QCOMPARE(d.screen.range, range);
    QVERIFY(d.screen.files == expected->files);
}

} // namespace

class TestGridPlanner : public QObject
{
    Q_OBJECT
private slots:
    // Each request's job, and where it runs: at once up to the limit of cells, off the window's
    // thread above it. A load counts the stored files as the last load found them and the window's
    // own changes moved them, never by reading the database.
    void whereBuildsRun_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<qint64>("cells");
        QTest::addColumn<GridJob::Kind>("kind");
        using K = GridJob::Kind;
        // 120 draws on screen, 20 files and 6 fixed columns.
        QTest::newRow("+") << u"+"_s << qint64(120 * 26) << K::Full;
        QTest::newRow("+ for more draws than on screen")
            << u"+ 300"_s << qint64(300 * 26) << K::Full;
        QTest::newRow("+ after a file was added") << u"add, +"_s << qint64(120 * 27) << K::Full;
        QTest::newRow("+ after a file was deleted")
            << u"delete, +"_s << qint64(120 * 25) << K::Full;
        QTest::newRow("new draws: the window moves on, a word for 8 cells")
            << u"new draws"_s << qint64(120 * 20 / 8) << K::Advance;
        QTest::newRow("a draw taken out: read again")
            << u"draw removed"_s << qint64(120 * 26) << K::Rebuild;
        QTest::newRow("验证 over the draws on screen") << u"验证"_s << qint64(120 * 16) << K::Range;
    }
    void whereBuildsRun()
    {
        QFETCH(QString, request);
        QFETCH(qint64, cells);
        QFETCH(GridJob::Kind, kind);
        for (qint64 limit : {cells, cells - 1}) {
            Desk d;
            d.loaded(limit);
            std::optional<GridPlanner::Build> build;
            for (const QString &step : request.split(u", "_s)) {
                if (step == u"add"_s)
                    d.addFile();
                else if (step == u"delete"_s)
                    d.deleteFile(3);
                else if (step.startsWith(u"+"_s))
                    build = d.planner.load(DrawCount{step == u"+"_s ? 120 : step.mid(2).toInt()});
                else if (step == u"new draws"_s)
                    build = d.planner.newDraws();
                else if (step == u"draw removed"_s)
                    build = d.planner.drawRemoved();
                else
                    build = d.planner.showRange({11, 20, {1, 2}});
            }
            QVERIFY(build);
            QCOMPARE(build->job.kind, kind);
            QCOMPARE(build->here, limit == cells);
        }
    }

    // Whether a result keeps the number of draws and file columns on screen, told before it is
    // put there (the views then keep their rows).
    void resultsThatKeepTheShape_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("new draws, the window full") << u"new draws"_s << true;
        QTest::newRow("new draws, the window not full") << u"+ 300, new draws"_s << false;
        QTest::newRow("+ again") << u"+"_s << true;
        QTest::newRow("+ after a new draw") << u"new draw stored, +"_s << true;
        QTest::newRow("+ for fewer draws") << u"+ 100"_s << false;
        QTest::newRow("+ after a file was added") << u"add, +"_s << false;
        QTest::newRow("+ after a file was deleted") << u"delete, +"_s << true;
        QTest::newRow("验证 over as many files") << u"验证 1"_s << true;
        QTest::newRow("验证 over fewer files") << u"验证 11"_s << false;
        QTest::newRow("a draw taken out: read again") << u"draw removed"_s << true;
    }
    void resultsThatKeepTheShape()
    {
        QFETCH(QString, request);
        QFETCH(bool, keeps);
        Desk d;
        d.loaded(0);
        for (const QString &step : request.split(u", "_s)) {
            if (step == u"add"_s) {
                d.addFile();
            } else if (step == u"delete"_s) {
                d.deleteFile(3);
            } else if (step.startsWith(u"+"_s)) {
                d.ask(d.planner.load(DrawCount{step == u"+"_s ? 120 : step.mid(2).toInt()}));
            } else if (step == u"new draws"_s) {
                d.storeDraw();
                d.ask(d.planner.newDraws());
            } else if (step == u"new draw stored"_s) {
                d.storeDraw();
            } else if (step == u"draw removed"_s) {
                d.ask(d.planner.drawRemoved());
            } else {
                d.ask(d.planner.showRange({step.mid(3).toInt(), 20, {1, 2}}));
            }
            d.run();
        }
        QVERIFY(!d.keptShape.isEmpty());
        QCOMPARE(d.keptShape.last(), keeps);
        QCOMPARE(d.shapeMistold, 0);
    }

    // The first load runs at once: nothing tells yet how many files there are.
    void firstLoadRunsAtOnce()
    {
        Desk d;
        d.planner.setSyncLimit(120 * 6);
        const GridPlanner::Build build = d.planner.load(DrawCount{120});
        QVERIFY(build.here);
        d.planner.setSyncLimit(120 * 6 - 1);
        QVERIFY(!d.planner.load(DrawCount{120}).here);
    }

    // What happens while a build runs off the thread comes with its result: a file deleted or
    // added, draws stored; the result is the grid a rebuild gives.
    void changesMeanwhileCome_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<FileRangeRequest>("shown");
        QTest::newRow("new draw, file 3 deleted")
            << u"new draw"_s << u"delete"_s << FileRangeRequest{1, 19, {4, 5}};
        QTest::newRow("验证, file 3 deleted")
            << u"验证"_s << u"delete"_s << FileRangeRequest{2, 19, {1, 2}};
        QTest::newRow("+, file 3 deleted")
            << u"+"_s << u"delete"_s << FileRangeRequest{1, 19, {4, 5}};
        QTest::newRow("new draw, file 21 added")
            << u"new draw"_s << u"add"_s << FileRangeRequest{1, 21, {4, 5}};
        QTest::newRow("验证, file 21 added")
            << u"验证"_s << u"add"_s << FileRangeRequest{2, 21, {1, 2}};
        QTest::newRow("+, file 21 added") << u"+"_s << u"add"_s << FileRangeRequest{1, 21, {4, 5}};
        QTest::newRow("+, a new draw")
            << u"+"_s << u"new draw"_s << FileRangeRequest{1, 20, {4, 5}};
        QTest::newRow("验证, a new draw")
            << u"验证"_s << u"new draw"_s << FileRangeRequest{2, 20, {1, 2}};
        QTest::newRow("new draw, another new draw")
            << u"new draw"_s << u"new draw"_s << FileRangeRequest{1, 20, {4, 5}};
    }
    void changesMeanwhileCome()
    {
        QFETCH(QString, request);
        QFETCH(QString, meanwhile);
        QFETCH(FileRangeRequest, shown);
        Desk d;
        d.loaded(0);
        if (request == u"new draw"_s) {
            d.storeDraw();
            d.ask(d.planner.newDraws());
        } else if (request == u"验证"_s) {
            d.ask(d.planner.showRange({2, 20, {1, 2}}));
        } else {
            d.ask(d.planner.load(DrawCount{120}));
        }
        QVERIFY(d.planner.building());
        if (meanwhile == u"delete"_s) {
            d.deleteFile(3);
        } else if (meanwhile == u"add"_s) {
            d.addFile();
        } else {
            d.storeDraw();
            d.ask(d.planner.newDraws());
        }
        d.run();
        QVERIFY(!d.planner.building());
        QCOMPARE(d.done, 1);
        QVERIFY(d.notices.isEmpty());
        compareWithRebuild(d, shown);
    }

    // + reads only the draws stored after those on screen and moves the window on by them, as
    // long as every draw on screen is still stored and the count needs no older draw; otherwise
    // it reads the window anew. Another process may have stored or taken out draws beside it.
    void loadOverTheDrawsOnScreen_data()
    {
        QTest::addColumn<int>("shown"); // the count on screen (200 draws stored)
        QTest::addColumn<int>("count"); // the count + asks for
        QTest::addColumn<QString>("beside");
        QTest::addColumn<bool>("readWhole");
        QTest::newRow("nothing changed") << 120 << 120 << QString() << false;
        QTest::newRow("a draw stored") << 120 << 120 << u"store 1"_s << false;
        QTest::newRow("as many draws stored as the window holds")
            << 120 << 120 << u"store 120"_s << false;
        QTest::newRow("more draws stored than the window holds")
            << 120 << 120 << u"store 121"_s << true;
        QTest::newRow("a smaller count") << 120 << 100 << QString() << false;
        QTest::newRow("a smaller count, draws stored") << 120 << 100 << u"store 3"_s << false;
        QTest::newRow("a larger count, older draws stored") << 120 << 150 << QString() << true;
        QTest::newRow("a larger count, every draw on screen") << 300 << 400 << QString() << false;
        QTest::newRow("a larger count, every draw on screen, draws stored")
            << 300 << 400 << u"store 2"_s << false;
        QTest::newRow("a draw older than the window taken out")
            << 120 << 120 << u"remove -1"_s << false;
        QTest::newRow("the oldest draw on screen taken out") << 120 << 120 << u"remove 0"_s << true;
        QTest::newRow("a draw in the middle taken out") << 120 << 120 << u"remove 60"_s << true;
        QTest::newRow("the newest draw taken out") << 120 << 120 << u"remove 119"_s << true;
        QTest::newRow("a draw in the middle taken out, every draw on screen")
            << 300 << 300 << u"remove 60"_s << true;
        QTest::newRow("the newest taken out, a draw stored")
            << 120 << 120 << u"remove 119, store 1"_s << true;
    }
    void loadOverTheDrawsOnScreen()
    {
        QFETCH(int, shown);
        QFETCH(int, count);
        QFETCH(QString, beside);
        QFETCH(bool, readWhole);
        Desk d;
        d.ask(d.planner.load(DrawCount{shown}));
        d.planner.setSyncLimit(0);
        d.readWhole.clear();
        d.done = 0;
        for (const QString &step : beside.split(u", "_s, Qt::SkipEmptyParts)) {
            const int n = step.section(u' ', 1).toInt();
            if (step.startsWith(u"store"_s)) {
                d.storeDraw(n);
            } else if (n >= 0) {
                d.removeBeside(n);
            } else {
                const auto oldest = d.inst.db().recentWindow(1'000);
                QVERIFY(oldest.ok());
                QVERIFY(oldest->first().id < d.screen.draws.id(0));
                QVERIFY(d.inst.db().removeDraw(oldest->first().period).ok());
            }
        }
        d.screen.toggleMarker(7);
        d.ask(d.planner.load(DrawCount{count}));
        QVERIFY(d.planner.building());
        d.run();
        QCOMPARE(d.readWhole, QList<bool>{readWhole});
        QCOMPARE(d.done, 1);
        const auto expected = GridBuilder::fullBuild(d.inst.db(), DrawCount{count});
        QVERIFY(expected.ok());
        QCOMPARE(d.screen.draws, expected->draws);
        QCOMPARE(d.screen.range, expected->range);
        QVERIFY(d.screen.files == expected->files);
        QVERIFY(d.screen.markedColumns().empty());
    }

    // A load over the draws on screen whose draws changed before its result came (nothing the
    // planner was told of) is asked for again over the draws on screen as they stand.
    void loadWhoseDrawsChangedRunsAgain()
    {
        Desk d;
        d.loaded(0);
        d.ask(d.planner.load(DrawCount{120}));
        d.screen.draws.removeFirst(1);
        d.run();
        QCOMPARE(d.jobs, (QList<GridJob::Kind>{GridJob::Kind::Full, GridJob::Kind::Full}));
        QCOMPARE(d.kinds, QList<GridJob::Kind>{GridJob::Kind::Full});
        compareWithRebuild(d, {1, 20, {4, 5}});
    }

    // A request that fails tells why and leaves what it won over, and the draws stored
    // meanwhile, to reach the screen.
    void failureFallsBack_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("drawAfter"); // a new draw while the failing request runs
        QTest::addColumn<FileRangeRequest>("shown");
        const FileRangeRequest all{1, 20, {4, 5}};
        QTest::newRow("alone") << QString() << false << all;
        QTest::newRow("over a new draw") << u"new draw"_s << false << all;
        QTest::newRow("over a range view")
            << u"验证"_s << false << FileRangeRequest{11, 20, {1, 2}};
        QTest::newRow("a new draw after") << QString() << true << all;
        QTest::newRow("over a range view, a new draw after")
            << u"验证"_s << true << FileRangeRequest{11, 20, {1, 2}};
    }
    void failureFallsBack()
    {
        QFETCH(QString, before);
        QFETCH(bool, drawAfter);
        QFETCH(FileRangeRequest, shown);
        Desk d;
        d.loaded(0);
        if (before == u"new draw"_s) {
            d.storeDraw();
            d.ask(d.planner.newDraws());
        } else if (!before.isEmpty()) {
            d.ask(d.planner.showRange({11, 20, {1, 2}}));
        }
        d.ask(d.planner.showRange({15, 40, {4, 5}}));
        if (drawAfter) {
            d.storeDraw();
            d.ask(d.planner.newDraws());
        }
        d.run();
        QCOMPARE(d.notices, QStringList{u"二码文件数量不足，请重新指定文件个数！"_s});
        QCOMPARE(d.critical, QList<bool>{false});
        QCOMPARE(d.done, 1);
        compareWithRebuild(d, shown);
    }

    // A database that cannot be read is an error; an installation without draws is none (the
    // window's note says what to set up).
    void failuresTold_data()
    {
        QTest::addColumn<bool>("noDraws");
        QTest::newRow("database gone") << false;
        QTest::newRow("no draws") << true;
    }
    void failuresTold()
    {
        QFETCH(bool, noDraws);
        TestInstallation empty;
        Desk d;
        if (noDraws) {
            QVERIFY(QFile::remove(d.inst.db().path()));
            QVERIFY(QFile::copy(empty.db().path(), d.inst.db().path()));
        } else {
            QVERIFY(QFile::remove(d.inst.db().path()));
        }
        d.ask(d.planner.load(DrawCount{120}));
        QCOMPARE(d.done, 1);
        QVERIFY(d.screen.draws.isEmpty());
        QCOMPARE(d.notices.size(), noDraws ? 0 : 1);
        if (!noDraws) {
            QVERIFY(d.notices.first().startsWith(u"数据库文件不存在："_s));
            QCOMPARE(d.critical, QList<bool>{true});
        }
    }

    // A window moving on whose screen changed meanwhile (its columns sorted) is asked for again
    // as the screen stands; the step never lands on columns it was not planned for.
    void stepThatNoLongerFitsRunsAgain()
    {
        Desk d;
        d.loaded(0);
        d.storeDraw();
        d.ask(d.planner.newDraws());
        std::reverse(d.screen.files.begin(), d.screen.files.end());
        d.run();
        QCOMPARE(d.jobs, (QList<GridJob::Kind>{GridJob::Kind::Advance, GridJob::Kind::Advance}));
        QCOMPARE(d.kinds, QList<GridJob::Kind>{GridJob::Kind::Advance});
        std::reverse(d.screen.files.begin(), d.screen.files.end());
        compareWithRebuild(d, {1, 20, {4, 5}});
    }

    // Stars toggled while a build runs stay: with new draws all of them, with + those set
    // before it go and those set since stay.
    void starsToggledMeanwhileStay()
    {
        Desk d;
        d.loaded(0);
        d.screen.toggleMarker(6); // file 1
        d.storeDraw();
        d.ask(d.planner.newDraws());
        d.screen.toggleMarker(10); // file 5
        d.screen.toggleMarker(3);  // a digit column
        d.run();
        QCOMPARE(d.screen.markedColumns(), (std::set<int>{3, 6, 10}));

        d.ask(d.planner.load(DrawCount{120}));
        d.screen.toggleMarker(7); // file 2
        d.run();
        QCOMPARE(d.screen.markedColumns(), std::set<int>{7});
    }
};

QTEST_MAIN(TestGridPlanner)
#include "tst_gridplanner.moc"
