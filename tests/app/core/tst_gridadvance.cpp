#include "app/core/GridAdvance.h"
#include "app/core/GridBuildQueue.h"
#include "app/core/GridBuilder.h"
#include "tests/common/TestInstallation.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList randomDigits(QRandomGenerator &random, int n)
{
    QStringList digits;
    for (int i = 0; i < n; ++i)
        digits << QString::number(random.bounded(100000)).rightJustified(5, u'0');
    return digits;
}

// Files of any size, from one code to almost all of them, so that hits come in runs of every
// length.
QStringList randomFiles(QRandomGenerator &random, int n)
{
    QStringList files;
    for (int f = 0; f < n; ++f) {
        const int share = random.bounded(1, 100);
        QStringList codes;
        for (int c = 0; c < 100; ++c) {
            if (random.bounded(100) < share)
                codes << QString::number(c).rightJustified(2, u'0');
        }
        files << (codes.isEmpty() ? u"00"_s : codes.join(u' '));
    }
    return files;
}

// Stores `count` random draws after those already stored.
void addRandomDraws(TestInstallation &inst, QRandomGenerator &random, int count, int &stored)
{
    inst.addDraws(randomDigits(random, count), u"20110713"_s, stored + 1);
    stored += count;
}

} // namespace

class TestGridAdvance : public QObject
{
    Q_OBJECT
private slots:
    // A window moved on by the draws stored since equals the window built anew, the figures and
    // every hit bit included: full windows and windows still filling up, steps across word
    // boundaries, in place and into new words.
    void sameAsARebuild_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("shared"); // another grid holds the words: they must not change
        const struct
        {
            int count, before, added;
        } cases[] = {{120, 300, 1},   {120, 300, 0},  {120, 300, 63},  {120, 300, 119},
                     {120, 300, 120}, {64, 200, 1},   {64, 200, 64},   {65, 200, 3},
                     {1, 5, 1},       {300, 100, 1},  {300, 100, 28},  {300, 100, 29},
                     {300, 128, 64},  {300, 250, 70}, {200, 130, 130}, {1000, 63, 1}};
        for (const auto &c : cases) {
            for (bool shared : {false, true})
                QTest::addRow("count %d, %d stored, %d added%s", c.count, c.before, c.added,
                              shared ? ", words shared" : "")
                    << c.count << c.before << c.added << shared;
        }
    }
    void sameAsARebuild()
    {
        QFETCH(int, count);
        QFETCH(int, before);
        QFETCH(int, added);
        QFETCH(bool, shared);
        QRandomGenerator random(quint32(count * 7919 + before * 31 + added));
        TestInstallation inst;
        int stored = 0;
        addRandomDraws(inst, random, before, stored);
        inst.addFiles(randomFiles(random, 40));
        const FileRangeRequest range{3, 37, {2, 4}};
        auto grid = GridBuilder::rebuild(inst.db(), DrawCount{count}, range);
        QVERIFY(grid.ok());
        std::vector<std::vector<qint32>> cellsBefore;
        for (const OmissionColumn &c : grid->files)
            cellsBefore.push_back(c.omissions());
        const quint64 *wordsBefore = grid->files.front().hits.get();
        const qsizetype drawsBefore = grid->draws.size();
        const auto base = GridAdvance::Base::of(*grid, DrawCount{count});
        addRandomDraws(inst, random, added, stored);

        const auto step = GridAdvance::plan(inst.db(), base);
        QVERIFY2(step.ok(), qPrintable(step.error()));
        QVERIFY(step->has_value());
        QVERIFY(base.matches(*grid));
        std::optional<OmissionGrid> holder;
        if (shared)
            holder = *grid;
        const GridBuildQueue idle(inst.path(), {});
        const auto leave = idle.inPlaceMove();
        QVERIFY(leave);
        GridAdvance::apply(grid.value(), **step, &*leave);

        const auto anew = GridBuilder::rebuild(inst.db(), DrawCount{count}, range);
        QVERIFY(anew.ok());
        QCOMPARE(grid->draws, anew->draws);
        QCOMPARE(grid->files.size(), anew->files.size());
        for (size_t k = 0; k < anew->files.size(); ++k) {
            QCOMPARE(grid->files[k].stats, anew->files[k].stats);
            QCOMPARE(grid->files[k].omissions(), anew->files[k].omissions());
            QVERIFY(grid->files[k] == anew->files[k]);
        }
        // Words another grid holds stay as they were; words the grid alone held moved in place.
        for (size_t k = 0; holder && k < holder->files.size(); ++k)
            QCOMPARE(holder->files[k].omissions(), cellsBefore[k]);
        QCOMPARE(grid->files.front().hits.get() == wordsBefore,
                 !shared && (drawsBefore + 63) / 64 == (grid->draws.size() + 63) / 64);
        QVERIFY(!base.matches(*grid) || added == 0);
    }

    // The queue gives leave to move words in place only while none of its builds is out:
    // waiting, running, or back but not yet handed over (a skipped one included).
    void leaveOnlyWhileNoBuildIsOut()
    {
        TestInstallation inst;
        inst.addCyclingDraws(100);
        inst.addFiles({u"00"_s});
        int got = 0;
        GridBuildQueue queue(inst.path(), [&](Result<GridJobOutcome>) { ++got; });
        QVERIFY(queue.inPlaceMove());
        GridJob job;
        job.count = DrawCount{50};
        queue.start(job);
        QVERIFY(!queue.inPlaceMove());
        QTRY_COMPARE(got, 1);
        QVERIFY(queue.inPlaceMove());
        queue.start(job);
        queue.start(job);
        QVERIFY(!queue.inPlaceMove());
        QTRY_COMPARE(got, 2);
        QTRY_VERIFY(queue.inPlaceMove());
        QTest::qWait(20);
        QCOMPARE(got, 2);
    }

    // Columns shown in an order of their own (sorted by a figure, say) move on in that order.
    void columnsInAnyOrder()
    {
        QRandomGenerator random(11);
        TestInstallation inst;
        int stored = 0;
        addRandomDraws(inst, random, 150, stored);
        inst.addFiles(randomFiles(random, 12));
        auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{100});
        QVERIFY(grid.ok());
        std::reverse(grid->files.begin(), grid->files.end());
        const auto base = GridAdvance::Base::of(*grid, DrawCount{100});
        addRandomDraws(inst, random, 3, stored);
        const auto step = GridAdvance::plan(inst.db(), base);
        QVERIFY(step.ok() && step->has_value());
        GridAdvance::apply(grid.value(), **step, nullptr);
        auto anew = GridBuilder::fullBuild(inst.db(), DrawCount{100});
        QVERIFY(anew.ok());
        std::reverse(anew->files.begin(), anew->files.end());
        QVERIFY(grid->files == anew->files);
    }

    // Only a step that stands for a rebuild is planned.
    void noStepWhereARebuildIsNeeded_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("more draws than the window") << u"draws"_s;
        QTest::newRow("a file of the range deleted") << u"delete"_s;
        QTest::newRow("a file added into a gap of the range") << u"gap"_s;
        QTest::newRow("the grid is gone") << u"gone"_s;
    }
    void noStepWhereARebuildIsNeeded()
    {
        QFETCH(QString, change);
        QRandomGenerator random(7);
        TestInstallation inst;
        int stored = 0;
        addRandomDraws(inst, random, 50, stored);
        for (int id : {1, 2, 4, 5})
            QVERIFY(inst.db().addFile(id, randomFiles(random, 1).first()).ok());
        auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{30});
        QVERIFY(grid.ok());
        const auto base = GridAdvance::Base::of(*grid, DrawCount{30});
        if (change == u"draws"_s)
            addRandomDraws(inst, random, 31, stored);
        else if (change == u"delete"_s)
            QVERIFY(inst.db().deleteFile(2).ok());
        else if (change == u"gap"_s)
            QVERIFY(inst.db().addFile(3, u"12"_s).ok());
        else
            grid = GridBuilder::fullBuild(inst.db(), DrawCount{30});
        addRandomDraws(inst, random, 1, stored);
        const auto step = GridAdvance::plan(inst.db(), base);
        QVERIFY(step.ok());
        QVERIFY(!step->has_value());
    }
};

QTEST_GUILESS_MAIN(TestGridAdvance)
#include "tst_gridadvance.moc"
