/*
 * Checks the backtest at three depths: lines worked out by hand, random draws against a plain
 * draw-by-draw reference, and the whole program run as a process on stored draws. A round opens at
 * the draw reached with exactly the start omission, stakes every code on each draw, and ends at a
 * hit or after the follow-up count of misses. The helpers turn hits into the runs that Backtest
 * reads, while the reference works from the hits themselves, so that a mistake in one shows as a
 * difference.
 */
#include "app/core/Backtest.h"
#include "app/core/BacktestCommand.h"
#include "app/core/CommandLine.h"
#include "tests/common/PlainBacktest.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One title for each of lineText's nine fields, in the same order; realDraws puts it before the
// expected lines.
const QString header = u"起始遗漏\t次数\t命中\t失败\t最长连败\t投入\t回报\t盈亏\t回报率\n"_s;

std::vector<BacktestLine> plainBacktest(const std::vector<bool> &hits, const Backtest &b,
                                        qint64 codes)
{
    // Hands over to the form that asks for a hit by index; bool() turns the proxy of vector<bool>
    // into a plain value.
    return plainBacktest(
        qsizetype(hits.size()), [&](qsizetype i) { return bool(hits[size_t(i)]); }, b, codes);
}

// The running profit draw by draw; a round still open at the end gives its stakes back.
std::vector<qint64> plainRunning(const std::vector<bool> &hits, const Backtest &b, qint64 codes,
                                 qint32 t)
{
    std::vector<qint64> profit;
    qint64 total = 0;
    qint64 omission = 0;
    bool open = false;
    qint64 bet = 0;
    for (const bool hit : hits) {
        // Tested before this draw's own result is counted, so the draw reached with t omissions is
        // already the first bet.
        if (!open && omission == t) {
            open = true;
            bet = 0;
        }
        if (open) {
            ++bet;
            total -= codes * b.stakeCents;
            if (hit) {
                total += b.prizeCents;
                open = false;
            } else if (bet == b.follow) {
                // The omission is past t by now, so no second round can open before the next hit.
                open = false;
            }
        }
        omission = hit ? 0 : omission + 1;
        profit.push_back(total);
    }
    if (open) {
        // Undoes the open round from its last draw backwards: the newest total holds all `bet`
        // stakes, the one before it one less. With two bets of 200, the totals -200 and -400 after
        // a balance of 0 get 200 and 400 back and both become 0.
        for (qint64 i = 0; i < bet; ++i)
            profit[profit.size() - 1 - size_t(i)] += codes * b.stakeCents * (bet - i);
    }
    return profit;
}

// Takes the way through codes: a hit becomes 1, which is in the set "01", and a miss becomes 2,
// which is not.
MissRuns runsOf(const std::vector<bool> &hits)
{
    std::vector<quint8> codes;
    for (bool h : hits)
        codes.push_back(h ? 1 : 2);
    return MissRuns::fromCodes(codes, CodeSet::fromText(u"01"_s));
}

// Only 'x' is a hit; any other character counts as a miss.
std::vector<bool> hitsOf(const QString &pattern)
{
    std::vector<bool> hits;
    for (QChar c : pattern)
        hits.push_back(c == u'x');
    return hits;
}

// The fields are parted by single spaces, which realDraws replaces by tabs, so no field may hold a
// space of its own.
QString lineText(const BacktestLine &l)
{
    return u"%1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(l.start)
        .arg(l.rounds())
        .arg(l.hits)
        .arg(l.failures)
        .arg(l.longestLosing)
        .arg(Backtest::moneyText(l.spentCents), Backtest::moneyText(l.returnedCents),
             Backtest::moneyText(l.profitCents()), Backtest::rateText(l));
}

// The oldest draw comes first, as realDraws takes the newest from the end. Dropping empty parts
// keeps the end of the last line from counting as a draw.
QStringList realDrawLines()
{
    QFile f(QStringLiteral(QIVTESK_TEST_DATA "/data/draws-2019.tsv"));
    requireFixture(f.open(QIODevice::ReadOnly), "the real draws of the test");
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestBacktest : public QObject
{
    Q_OBJECT
private slots:
    // x a hit, . a miss; one code, stake 2, prize 100.
    void byHand_data()
    {
        QTest::addColumn<QString>("draws");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("follow");
        QTest::addColumn<QString>("line");
        // Omissions before each draw: 0 1 2 0 1 2 3 4 5 6 7 0 1 2.
        const QString d = u"..x........x.."_s;
        // Three bets reach the first hit, three more miss after it, and the round opened after the
        // second hit has only two of its three draws, so it is left out. Six bets cost 12.00 and
        // 100 / 12 gives 833.33%.
        QTest::newRow("T 0: bets from the first draw and after each hit")
            << d << 0 << 3 << u"0 2 1 1 1 12.00 100.00 88.00 833.33%"_s;
        QTest::newRow("T 2: a hit at once, a failure, the end cut off")
            << d << 2 << 3 << u"2 2 1 1 1 8.00 100.00 92.00 1250.00%"_s;
        QTest::newRow("T 3: one failure, the hit came after its K draws")
            << d << 3 << 3 << u"3 1 0 1 1 6.00 0.00 -6.00 0.00%"_s;
        // Bets run from the 7th to the 12th draw, six at 2.00, and the 12th is the hit.
        QTest::newRow("T 3, K 6: the same run now hits at its last draw")
            << d << 3 << 6 << u"3 1 1 0 0 12.00 100.00 88.00 833.33%"_s;
        QTest::newRow("T 20: nothing bet") << d << 20 << 5 << u"20 0 0 0 0 0.00 0.00 0.00 -"_s;
        QTest::newRow("a run still open at the end counts once it missed K draws")
            << u"x......."_s << 1 << 2 << u"1 1 0 1 1 4.00 0.00 -4.00 0.00%"_s;
        // The single miss between the first two hits never reaches omission 2, so the failures
        // before and after it follow each other and the longest streak is 2.
        QTest::newRow("runs too short start no round and break no streak")
            << u".....x.x.....x"_s << 2 << 2 << u"2 2 0 2 2 8.00 0.00 -8.00 0.00%"_s;
    }
    void byHand()
    {
        QFETCH(QString, draws);
        QFETCH(int, start);
        QFETCH(int, follow);
        Backtest b;
        b.firstStart = b.lastStart = start;
        b.follow = follow;
        const auto lines = b.run(runsOf(hitsOf(draws)), 1);
        QCOMPARE(lines.size(), size_t(1));
        QTEST(lineText(lines[0]), "line");
        // Holds the plain reference to the same hand-made line, since the random test relies on
        // it.
        QCOMPARE(lines, plainBacktest(hitsOf(draws), b, 1));
    }

    void rateRoundsHalvesUp_data()
    {
        QTest::addColumn<qint64>("spent");
        QTest::addColumn<qint64>("returned");
        QTest::addColumn<QString>("rate");
        QTest::newRow("one eighth of a hundredth") << qint64(80000) << qint64(1) << u"0.00%"_s;
        // 1 / 800 is exactly 0.125%, which tells rounding halves up (0.13) from rounding them to
        // even (0.12).
        QTest::newRow("a half") << qint64(800) << qint64(1) << u"0.13%"_s;
        QTest::newRow("two thirds") << qint64(300) << qint64(200) << u"66.67%"_s;
        QTest::newRow("exactly") << qint64(200) << qint64(10000) << u"5000.00%"_s;
        // With nothing spent there is no rate to divide out, so a dash stands for it.
        QTest::newRow("nothing bet") << qint64(0) << qint64(0) << u"-"_s;
    }
    void rateRoundsHalvesUp()
    {
        QFETCH(qint64, spent);
        QFETCH(qint64, returned);
        BacktestLine l;
        l.spentCents = spent;
        l.returnedCents = returned;
        QTEST(Backtest::rateText(l), "rate");
    }

    // Random windows of every density, starts, follow-ups and money against the rules draw by
    // draw; the runs read from the grid's hit words are those read from the codes.
    void sameAsPlainReference()
    {
        // The fixed seed gives the same cases on every run, so a failure can be repeated.
        QRandomGenerator r(2023);
        for (int round = 0; round < 300; ++round) {
            const int draws = 1 + int(r.bounded(700));
            const int density = 1 + int(r.bounded(99));
            std::vector<bool> hits;
            // One bit for each draw, the count rounded up to whole words: 700 draws take 11. Draw
            // 70, counted from 0, is bit 6 of word 1.
            std::vector<quint64> words((draws + 63) / 64);
            for (int i = 0; i < draws; ++i) {
                hits.push_back(int(r.bounded(100)) < density);
                if (hits.back())
                    words[size_t(i / 64)] |= quint64(1) << (i % 64);
            }
            Backtest b;
            b.firstStart = int(r.bounded(30));
            b.lastStart = b.firstStart + int(r.bounded(40));
            b.follow = 1 + int(r.bounded(12));
            b.stakeCents = 1 + r.bounded(500);
            // The prize may be 0, while the stake above is at least 1.
            b.prizeCents = r.bounded(20000);
            const qint64 codes = 1 + r.bounded(100);
            const MissRuns runs = runsOf(hits);
            const MissRuns fromWords = MissRuns::fromHits(words.data(), draws);
            QCOMPARE(fromWords.beforeHits, runs.beforeHits);
            QCOMPARE(fromWords.open, runs.open);
            QCOMPARE(b.run(runs, codes), plainBacktest(hits, b, codes));
            // The + 1 lets t reach lastStart, which belongs to the range.
            const qint32 t = b.firstStart + int(r.bounded(b.lastStart - b.firstStart + 1));
            const std::vector<qint64> running = b.runningProfit(runs, codes, t);
            QCOMPARE(running, plainRunning(hits, b, codes, t));
            // The lines stand in order of their start, one for each, so t is found at t -
            // firstStart. The totals agree only because the stakes of a round still open at the
            // end are given back.
            QCOMPARE(running.back(), b.run(runs, codes)[size_t(t - b.firstStart)].profitCents());
        }
    }

    // The whole program on real draws (from September 2019, 59 a day) against the rules draw by
    // draw, over the newest draws and at another pair.
    void realDraws_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("pair1");
        QTest::addColumn<int>("pair2");
        QTest::addColumn<int>("file");
        QTest::newRow("defaults, file 1") << QStringList{} << 3000 << 4 << 5 << 1;
        QTest::newRow("newest 1000 at 1,3, T 3-9, K 8, stake 1, prize 97.5")
            << QStringList{u"--draws"_s, u"1000"_s, u"--pair"_s,   u"1,3"_s,
                           u"--start"_s, u"3-9"_s,  u"--follow"_s, u"8"_s,
                           u"--stake"_s, u"1"_s,    u"--prize"_s,  u"97.5"_s}
            << 1000 << 1 << 3 << 2;
        // File 3 holds just two codes, so hits are rare enough for omissions of 40 and more.
        QTest::newRow("few codes, long omissions")
            << QStringList{u"--start"_s, u"40-60"_s, u"--follow"_s, u"30"_s} << 3000 << 4 << 5 << 3;
    }
    void realDraws()
    {
        QFETCH(QStringList, options);
        QFETCH(int, draws);
        QFETCH(int, pair1);
        QFETCH(int, pair2);
        QFETCH(int, file);
        const QStringList lines = realDrawLines();
        TestInstallation inst;
        inst.addDrawLines(lines);
        const QStringList files{
            u"00 01 02 03 05 07 11 12 13 16 19 20 22 24 27 28 31 33 35 36 38 40 42 44 45 47 49 51 "
            "53 55 56 58 60 62 64 66 67 69 71 73 75 77 78 80 82 84 86 88 89 91 93 95 97 98 99 04"_s,
            u"13 24 35 46 57 68 79 80 91 02 14 25 36 47 58 69 70 81 92 03"_s, u"37 73"_s};
        inst.addFiles(files);
        const CodeSet set = CodeSet::fromText(files[file - 1]);
        std::vector<bool> hits;
        for (const QString &l : lines.mid(lines.size() - draws)) {
            const QString digits = l.section(u'\t', 1);
            // Pair positions count from 1: positions 4 and 5 of 12345 give the code 45.
            hits.push_back(
                set.contains(digits[pair1 - 1].digitValue() * 10 + digits[pair2 - 1].digitValue()));
        }
        // Parsed here as well, so the reference gets the same settings and defaults as the
        // program; only the calculation is independent.
        const Result<CommandLine> c = CommandLine::parse(
            QStringList{u"x"_s, u"--backtest"_s, u"--file"_s, QString::number(file)} + options,
            inst.path());
        QCOMPARE(c.error(), QString());
        QString expected = header;
        for (const BacktestLine &l :
             plainBacktest(hits, c->backtestRequest.backtest, qint64(set.count())))
            expected += lineText(l).replace(u' ', u'\t') + u'\n';
        // The same options go to the real program, whose whole output must match, header included.
        const ProgramRun run = runQivTesk(QStringList{u"--home"_s, inst.path(), u"--backtest"_s,
                                                      u"--file"_s, QString::number(file)} +
                                          options);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, expected);
    }

    void csv()
    {
        TestInstallation inst;
        inst.addDraws({u"00012"_s, u"00000"_s, u"00012"_s});
        inst.addFiles({u"12"_s});
        // Started directly so that the raw bytes can be compared: the byte order mark and the CR
        // LF line ends are part of what is checked.
        QProcess p;
        p.start(QStringLiteral(QIVTESK_BIN "/Qiv-Tesk"),
                {u"--home"_s, inst.path(), u"--backtest"_s, u"--file"_s, u"1"_s, u"--start"_s,
                 u"0-1"_s, u"--format"_s, u"csv"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        // The draws are hit, miss, hit. From omission 0 all three are bet on, 6.00 for two prizes;
        // from omission 1 only the last is, 2.00 for one prize.
        QCOMPARE(p.readAllStandardOutput(),
                 "\xEF\xBB\xBF" + (u"起始遗漏,次数,命中,失败,最长连败,投入,回报,盈亏,回报率\r\n"
                                   "0,2,2,0,0,6.00,200.00,194.00,3333.33%\r\n"
                                   "1,1,1,0,0,2.00,100.00,98.00,5000.00%\r\n"_s)
                                      .toUtf8());
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        // Errors in the options end with a pointer to the help; the first row, a file number that
        // is valid but not there, has none.
        const auto usage = [](const QString &m) {
            return u"Qiv-Tesk: "_s + m + u"（用法见 Qiv-Tesk --help）\n"_s;
        };
        QTest::newRow("no such file")
            << QStringList{u"--file"_s, u"4"_s} << u"Qiv-Tesk: 没有第 4 组号码文件。\n"_s;
        QTest::newRow("no --file")
            << QStringList{}
            << usage(u"选项 --backtest 需要 --file 指定号码文件，例如 --file 3。"_s);
        QTest::newRow("file 0") << QStringList{u"--file"_s, u"0"_s}
                                << usage(u"文件号必须大于0。"_s);
        QTest::newRow("file abc") << QStringList{u"--file"_s, u"abc"_s}
                                  << usage(u"文件号必须是整数，现在是“abc”。"_s);
        QTest::newRow("start backwards")
            << QStringList{u"--file"_s, u"1"_s, u"--start"_s, u"9-3"_s}
            << usage(u"选项 --start 的范围“9-3”无效，应为 0 到 9999 之间的一个数或 起始-结束。"_s);
        QTest::newRow("follow 0")
            << QStringList{u"--file"_s, u"1"_s, u"--follow"_s, u"0"_s}
            << usage(u"选项 --follow 的值“0”无效，应为 1 到 9999 之间的整数。"_s);
        QTest::newRow("stake 0") << QStringList{u"--file"_s, u"1"_s, u"--stake"_s, u"0"_s}
                                 << usage(
                                        u"选项 --stake 的金额“0”无效，应为 0.01 到 1000000 元之间、"
                                        "最多两位小数的数。"_s);
        QTest::newRow("prize of three decimals")
            << QStringList{u"--file"_s, u"1"_s, u"--prize"_s, u"1.005"_s}
            << usage(
                   u"选项 --prize 的金额“1.005”无效，应为 0.00 到 1000000 元之间、最多两位小数的数。"_s);
        QTest::newRow("a range") << QStringList{u"--file"_s, u"1"_s, u"--range"_s, u"1-2"_s}
                                 << usage(u"选项 --range 不能与 --backtest 一起使用，请用 --file "
                                          "指定号码文件。"_s);
        QTest::newRow("--follow without --backtest")
            << QStringList{u"--summary"_s, u"--follow"_s, u"3"_s}
            << usage(u"选项 --follow 只能与 --backtest 一起使用。"_s);
        QTest::newRow("--backtest with --summary")
            << QStringList{u"--file"_s, u"1"_s, u"--summary"_s}
            << usage(u"选项 --backtest 与 --summary 不能同时使用。"_s);
    }
    void errors()
    {
        QFETCH(QStringList, options);
        TestInstallation inst;
        inst.addDraws({u"12345"_s});
        inst.addFiles({u"45"_s, u"12"_s, u"33"_s});
        QStringList arguments{u"--home"_s, inst.path()};
        // Leaves --backtest out for the one row that gives --follow without --file, to test that
        // option on its own.
        if (!options.contains(u"--follow"_s) || options.contains(u"--file"_s))
            arguments << u"--backtest"_s;
        const ProgramRun run = runQivTesk(arguments + options);
        QCOMPARE(run.out, QString());
        QTEST(run.err, "error");
        // Every failure has status 2 and leaves standard output empty, so a script cannot take an
        // error for a table.
        QCOMPARE(run.status, 2);
    }

    void noDraws()
    {
        TestInstallation inst;
        inst.addFiles({u"45"_s});
        const ProgramRun run =
            runQivTesk({u"--home"_s, inst.path(), u"--backtest"_s, u"--file"_s, u"1"_s});
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, u"Qiv-Tesk: 数据库中没有开奖数据。\n"_s);
        QCOMPARE(run.status, 2);
    }
};

// Needs an application object but no window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBacktest)
#include "tst_backtest.moc"
