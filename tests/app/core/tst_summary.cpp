/*
 * Checks the --summary command, which writes one line of omission figures per number file. Three
 * tests run the built program on a TestInstallation and compare what it prints and its exit
 * status; the comparison with the grid calls runSummary in-process, and the tie test calls
 * FileOrder::sort directly. The data of fourDraws and the three line constants belong together: a
 * changed draw or file changes the expected figures.
 */
#include "app/core/FileOrder.h"
#include "app/core/GridBuilder.h"
#include "app/core/SummaryCommand.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString header = u"文件\t注数\t出现次数\t当前遗漏\t最大遗漏\t平均遗漏\t最大连出\n"_s;

// Four draws whose codes at 4,5 are 17 45 00 65, and three files: hits, hits, misses, misses;
// never; misses, misses, hits, hits.
void fourDraws(TestInstallation &inst)
{
    // The oldest draw comes first, so --draws 2 picks 00000 and 98765. The files get the numbers
    // 1, 2 and 3 in the order given.
    inst.addDraws({u"90817"_s, u"12345"_s, u"00000"_s, u"98765"_s});
    inst.addFiles({u"17 45"_s, u"98"_s, u"00 65"_s});
}

// Cells follow header: file, codes in it, hits, current omission, largest omission, average
// omission, longest run of hits. The average is the misses divided by hits plus one: 2 / (2 + 1) =
// 0.67 for files 1 and 3, and 4 / (0 + 1) = 4.00 for file 2, so a file without hits still has one.
const QString line1 = u"1\t2\t2\t2\t2\t0.67\t2\n"_s;
const QString line2 = u"2\t1\t0\t4\t4\t4.00\t0\n"_s;
const QString line3 = u"3\t2\t2\t0\t2\t0.67\t2\n"_s;

} // namespace

class TestSummary : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("out");
        QTest::newRow("by file number") << QStringList{} << header + line1 + line2 + line3;
        QTest::newRow("sort file")
            << QStringList{u"--sort"_s, u"file"_s} << header + line1 + line2 + line3;
        // Figures sort with the largest first: current omissions of 4, 2 and 0 put file 2 ahead of
        // 1 and 3.
        QTest::newRow("sort current")
            << QStringList{u"--sort"_s, u"current"_s} << header + line2 + line1 + line3;
        // Files 1 and 3 both have a largest omission of 2 and fall back to ascending file number.
        QTest::newRow("sort largest, a tie by file number")
            << QStringList{u"--sort"_s, u"largest"_s} << header + line2 + line1 + line3;
        QTest::newRow("sort hits, a tie by file number")
            << QStringList{u"--sort"_s, u"hits"_s} << header + line1 + line3 + line2;
        QTest::newRow("sort streak")
            << QStringList{u"--sort"_s, u"streak"_s} << header + line1 + line3 + line2;
        QTest::newRow("a range") << QStringList{u"--range"_s, u"2-3"_s} << header + line2 + line3;
        // Draws 00000 and 98765 at 1,3: codes 00 and 97.
        QTest::newRow("draws and pair")
            << QStringList{u"--draws"_s, u"2"_s, u"--pair"_s, u"1,3"_s}
            << header +
                   u"1\t2\t0\t2\t2\t2.00\t0\n2\t1\t0\t2\t2\t2.00\t0\n3\t2\t1\t1\t1\t0.50\t1\n"_s;
    }
    void lines()
    {
        QFETCH(QStringList, extra);
        TestInstallation inst;
        fourDraws(inst);
        const ProgramRun r =
            runQivTesk(QStringList{u"--home"_s, inst.path(), u"--summary"_s} + extra);
        // The error text is compared first, so a failing run shows its message and not just
        // another status.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTEST(r.out, "out");
    }

    void csv()
    {
        TestInstallation inst;
        fourDraws(inst);
        // Started without runQivTesk, whose output the other tests compare as text; here the raw
        // bytes count, with the byte-order mark and CR LF.
        QProcess p;
        // The build has to define QIVTESK_BIN as a quoted string, since it is joined to the
        // literal beside it.
        p.start(QStringLiteral(QIVTESK_BIN "/Qiv-Tesk"),
                {u"--home"_s, inst.path(), u"--summary"_s, u"--format"_s, u"csv"_s, u"--sort"_s,
                 u"current"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(),
                 "\xEF\xBB\xBF" + (u"文件,注数,出现次数,当前遗漏,最大遗漏,平均遗漏,最大连出\r\n"
                                   "2,1,0,4,4,4.00,0\r\n1,2,2,2,2,0.67,2\r\n3,2,2,0,2,0.67,2\r\n"_s)
                                      .toUtf8());
    }

    // The figures are those the grid shows: its largest-omission row, its newest draw row and
    // its hits, over random draws and files.
    void sameFiguresAsTheGrid()
    {
        TestInstallation inst;
        // A fixed seed gives the same draws and files on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        QStringList digits;
        // 700 draws are stored and 600 asked for, so grid and summary must also agree on which 600
        // they use. Padding to five places keeps leading zeros.
        for (int i = 0; i < 700; ++i)
            digits << u"%1"_s.arg(random.bounded(100000), 5, 10, QChar(u'0'));
        inst.addDraws(digits);
        QStringList files;
        for (int f = 0; f < 30; ++f) {
            QStringList units;
            for (int c = 0; c < 100; ++c) {
                // Code f goes into file f in any case, so no file is empty. Other codes come in
                // with a chance of 3f + 1 in 100, from 1 for the first file to 88 for the last,
                // which covers files that seldom hit and files that seldom miss.
                if (c == f || int(random.bounded(100)) < f * 3 + 1)
                    units << u"%1"_s.arg(c, 2, 10, QChar(u'0'));
            }
            files << units.join(u' ');
        }
        inst.addFiles(files);
        const auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{600});
        QVERIFY(grid.ok());

        // The first argument takes the place of the program name; the home folder is passed
        // separately, without --home.
        const Result<CommandLine> options =
            CommandLine::parse({u"x"_s, u"--summary"_s, u"--draws"_s, u"600"_s}, inst.path());
        QVERIFY2(options.ok(), qPrintable(options.error()));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const Status s = runSummary(*options, out);
        QVERIFY2(s.ok(), qPrintable(s.error()));
        const QStringList lines = QString::fromUtf8(out.data()).split(u'\n', Qt::SkipEmptyParts);
        // One header line and 30 files, hence the f + 1 below.
        QCOMPARE(lines.size(), 31);
        for (int f = 0; f < 30; ++f) {
            const QStringList cells = lines[f + 1].split(u'\t');
            // File columns begin after the fixed ones. Row 0 holds the file headings and rows 1 to
            // 600 the draws, the newest in row 600.
            const int col = OmissionGrid::FixedColumns + f;
            int hits = 0;
            for (int row = 1; row <= 600; ++row)
                hits += grid->cellText(row, col) == u"中"_s;
            const QString newest = grid->cellText(600, col);
            QCOMPARE(cells[0], grid->cellText(0, col));
            QCOMPARE(cells[2].toInt(), hits);
            // For a hit the grid shows 中 where the summary writes an omission of 0; for a miss
            // both show the count.
            QCOMPARE(cells[3], newest == u"中"_s ? u"0"_s : newest);
            QCOMPARE(cells[4], grid->cellText(grid->largestRow(), col));
        }
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("withDraws");
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<QString>("error");
        // A failure names the program; a usage error adds where the options are explained.
        const auto failure = [](const QString &m) { return u"Qiv-Tesk: "_s + m + u'\n'; };
        const auto usage = [](const QString &m) {
            return u"Qiv-Tesk: "_s + m + u"（用法见 Qiv-Tesk --help）\n"_s;
        };
        QTest::newRow("no draws") << QStringList{} << false << true
                                  << failure(u"数据库中没有开奖数据。"_s);
        // With both missing, only the draws are reported.
        QTest::newRow("no draws and no files")
            << QStringList{} << false << false << failure(u"数据库中没有开奖数据。"_s);
        QTest::newRow("no files") << QStringList{} << true << false
                                  << failure(u"数据库中没有号码文件。"_s);
        // The test stores a single file, so 8-9 is a well-formed range that matches nothing.
        QTest::newRow("range without a file") << QStringList{u"--range"_s, u"8-9"_s} << true << true
                                              << failure(u"第 8 到 9 组之间没有号码文件。"_s);
        // Which option values are refused is tst_commandline's table; here one through the program.
        QTest::newRow("bad sort")
            << QStringList{u"--sort"_s, u"x"_s} << true << true
            << usage(u"排序方式“x”无效，可用 file、current、largest、hits 或 streak。"_s);
    }
    void failures()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, withDraws);
        QFETCH(bool, withFiles);
        TestInstallation inst;
        if (withDraws)
            inst.addCyclingDraws(3);
        if (withFiles)
            inst.addFiles({u"00"_s});
        const ProgramRun r =
            runQivTesk(QStringList{u"--home"_s, inst.path(), u"--summary"_s} + extra);
        QCOMPARE(r.status, 2);
        // Not even the header line may have been written when the command fails.
        QVERIFY(r.out.isEmpty());
        QTEST(r.err, "error");
    }

    void sortTies()
    {
        auto line = [](int id, qint32 current) {
            FileFigures l;
            l.fileId = id;
            l.figures.current = current;
            return l;
        };
        // The files with figure 3 stand in falling number order, 9, 4, 1, so a sort that merely
        // kept the order of equals would fail. The two with 5 come first as 2, 7, then 1, 4, 9.
        std::vector<FileFigures> lines{line(9, 3), line(2, 5), line(4, 3), line(1, 3), line(7, 5)};
        FileOrder::sort(lines, FileOrder::Current);
        QList<int> order;
        for (const FileFigures &l : lines)
            order << l.fileId;
        QCOMPARE(order, (QList<int>{2, 7, 1, 4, 9}));
        // File numbers sort upwards, unlike the figures.
        FileOrder::sort(lines, FileOrder::File);
        order.clear();
        for (const FileFigures &l : lines)
            order << l.fileId;
        QCOMPARE(order, (QList<int>{1, 2, 4, 7, 9}));
    }
};

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
