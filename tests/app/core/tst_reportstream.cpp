/*
 * Checks the report that writeReport streams from the database, comparing it with the grid built
 * in memory or with exact bytes. Most tests fill a temporary installation, pass real command line
 * arguments through CommandLine::parse and collect the output in a buffer; the last one runs the
 * built program instead. Both formats are covered, with rows that are not ordinary draws, gaps in
 * the file numbers, long omissions and refused selections.
 */
#include "app/core/CommandLine.h"
#include "app/core/GridBuilder.h"
#include "app/core/GridReport.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Random draws, then rows of other forms, and files whose numbers have gaps.
void mixedInstallation(TestInstallation &inst)
{
    // The fixed seed gives the same draws and files on every run, so a difference can be
    // reproduced.
    QRandomGenerator random(11);
    QStringList digits;
    for (int i = 0; i < 300; ++i)
        digits << u"%1"_s.arg(random.bounded(100000), 5, 10, QChar(u'0'));
    inst.addDraws(digits);
    // Rows that do not follow the usual form: a period with a comma, a missing digit, a two-digit
    // value and a Chinese numeral. The last row is ordinary, so a normal draw also follows the odd
    // ones.
    inst.addRawDraws({
        {u"第5期,x"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"0"_s},
        {u"20110716-001"_s, u"1"_s, QVariant(), u"3"_s, u"4"_s, u"5"_s},
        {u"20110716-002"_s, u"12"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s},
        {u"20110716-003"_s, u"一"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
        {u"20110716-004"_s, u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s},
    });
    int id = 0;
    for (int f = 0; f < 12; ++f) {
        QStringList units;
        for (int c = 0; c < 100; ++c) {
            // The share of codes grows with the file, from about 2 in 100 for the first to 90 in
            // 100 for the last. This gives both long omissions and long runs of hits.
            if (int(random.bounded(100)) < 8 * f + 2)
                units << u"%1"_s.arg(c, 2, 10, QChar(u'0'));
        }
        // Steps of 1, 2 and 3 in turn give the numbers 1, 3, 6, 7, 9, 12 and so on up to 24, so a
        // file's number differs from its place in the list.
        id += 1 + f % 3;
        QVERIFY(inst.db().addFile(id, units.join(u' ')).ok());
    }
}

// Returns the report's bytes or, when parsing or writing fails, the error text in their place, so
// a caller compares either outcome in the same way.
QByteArray streamed(const TestInstallation &inst, const QStringList &arguments,
                    TableWriter::Format format = TableWriter::Format::Tsv)
{
    // The first argument takes the place of the program's name, as in a real command line.
    const Result<CommandLine> options =
        CommandLine::parse(QStringList{u"x"_s, u"--report"_s} + arguments, inst.path());
    if (!options)
        return options.error().toUtf8();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const Status s = writeReport(inst.db(), options->selection, out, format);
    return s ? out.data() : s.error().toUtf8();
}

} // namespace

// Each test makes its own installation, so none depends on draws or files left by another.
class TestReportStream : public QObject
{
    Q_OBJECT
private slots:
    // Written row by row straight from the database, the report is the grid's, cell for cell.
    void sameAsTheGrid_data()
    {
        QTest::addColumn<QString>("draws");
        QTest::addColumn<QString>("range"); // empty: all files at 4,5
        QTest::addColumn<QString>("pair");
        QTest::newRow("all files") << u"120"_s << u""_s << u"4,5"_s;
        // More draws than the 305 rows inserted, so the odd rows are certain to be included.
        QTest::newRow("all draws, rows of other forms included") << u"400"_s << u""_s << u"4,5"_s;
        QTest::newRow("a range at 1,3") << u"250"_s << u"3-14"_s << u"1,3"_s;
        // The range need not begin or end at a stored file: 5-9 holds files 6, 7 and 9. The
        // positions are also given in descending order here.
        QTest::newRow("a range at 5,1") << u"7"_s << u"5-9"_s << u"5,1"_s;
        QTest::newRow("one draw") << u"1"_s << u"1-40"_s << u"2,3"_s;
    }
    void sameAsTheGrid()
    {
        QFETCH(QString, draws);
        QFETCH(QString, range);
        QFETCH(QString, pair);
        TestInstallation inst;
        mixedInstallation(inst);
        const DrawCount count{draws.toLongLong()};
        // The grid side takes the same selection without the command line: no range means the full
        // build, otherwise 3-14 is split at its hyphen into first and last file.
        const auto grid =
            range.isEmpty()
                ? GridBuilder::fullBuild(inst.db(), count)
                : GridBuilder::rebuild(inst.db(), count,
                                       FileRangeRequest{range.section(u'-', 0, 0).toLongLong(),
                                                        range.section(u'-', 1, 1).toLongLong(),
                                                        *PositionPair::parse(pair)});
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        QStringList arguments{u"--draws"_s, draws};
        if (!range.isEmpty())
            arguments << u"--range"_s << range << u"--pair"_s << pair;
        // The grid's text is the reference. Streaming works row by row, so this comparison is what
        // keeps the two ways of building the report in step.
        QCOMPARE(QString::fromUtf8(streamed(inst, arguments)), gridReport(*grid));
    }

    // Omissions past the cells written from a table (999, 1000, 1001 …) in both formats.
    void longOmissions()
    {
        TestInstallation inst;
        inst.addManyDraws(1200);
        // The first file holds no code, so it is never hit and its omission grows by one with each
        // draw up to 1200. The second holds the ten doubles and is hit now and then.
        inst.addFiles({u"没有号码"_s, u"00 11 22 33 44 55 66 77 88 99"_s});
        const auto grid = GridBuilder::fullBuild(inst.db(), DrawCount{1200});
        QVERIFY2(grid.ok(), qPrintable(grid.error()));
        const QString tsv = QString::fromUtf8(streamed(inst, {u"--draws"_s, u"1200"_s}));
        QCOMPARE(tsv, gridReport(*grid));
        QVERIFY(tsv.contains(u"\t999\t"_s) && tsv.contains(u"\t1000\t"_s));
        // Six tabs skip the empty cells of the summary row, one under the period and five under
        // the digits, before the first file's maximum.
        QVERIFY(tsv.contains(u"\n最大遗漏\t\t\t\t\t\t1200\t"_s));
        // No cell in this data holds a comma or needs quotes, so plain replacement turns the CSV
        // into the TSV. QString::fromUtf8 drops the byte order mark that the CSV starts with.
        QCOMPARE(
            QString::fromUtf8(streamed(inst, {u"--draws"_s, u"1200"_s}, TableWriter::Format::Csv))
                .replace(u"\r\n"_s, u"\n"_s)
                .replace(u',', u'\t'),
            tsv);
    }

    void csv()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        inst.addRawDraws({{u"第5期,x"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"0"_s}});
        inst.addFiles({u"17"_s, u"90"_s});
        // Draw 90817 has 17 at positions 4,5 and hits file 1; the second row has 90 there and hits
        // file 2. Each file thus misses once, which gives the maxima 1,1. The period with a comma
        // is quoted, and lines end in CR LF after a byte order mark.
        QCOMPARE(streamed(inst, {}, TableWriter::Format::Csv),
                 "\xEF\xBB\xBF" + (u"期号,万,千,百,十,个,1,2\r\n"
                                   "20110713-001,9,0,8,1,7,中,1\r\n"
                                   "\"第5期,x\",6,7,8,9,0,1,中\r\n"
                                   "最大遗漏,,,,,,1,1\r\n"_s)
                                      .toUtf8());
    }

    // Without --range every stored file is in the report, as in the window, also when the file
    // numbers have gaps.
    void pairAloneTakesEveryFile()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        for (int id : {1, 2, 5})
            QVERIFY(inst.db().addFile(id, u"98"_s).ok());
        // The header must name files 1, 2 and 5. Counting the three files and taking them as a
        // range from 1 to 3 would lose the last.
        QVERIFY(streamed(inst, {u"--pair"_s, u"1,3"_s})
                    .startsWith(u"期号\t万\t千\t百\t十\t个\t1\t2\t5\n"_s.toUtf8()));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<bool>("withDraws");
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // Both draws and files are missing here, and the message about the draws comes first.
        QTest::newRow("no draws") << false << false << QStringList{} << u"数据库中没有开奖数据。"_s;
        QTest::newRow("no files") << true << false << QStringList{} << u"数据库中没有号码文件。"_s;
        QTest::newRow("range without a file") << true << true << QStringList{u"--range"_s, u"7-8"_s}
                                              << u"第 7 到 8 组之间没有号码文件。"_s;
        QTest::newRow("range not a range") << true << true << QStringList{u"--range"_s, u"7"_s}
                                           << u"范围“7”无效，应写作 起始-结束，例如 11-20。"_s;
        QTest::newRow("range of words") << true << true << QStringList{u"--range"_s, u"a-b"_s}
                                        << u"起始文件号必须是整数，现在是“a”。"_s;
    }
    void failuresWriteNothing()
    {
        QFETCH(bool, withDraws);
        QFETCH(bool, withFiles);
        QFETCH(QStringList, arguments);
        TestInstallation inst;
        if (withDraws)
            inst.addCyclingDraws(3);
        if (withFiles)
            inst.addFiles({u"00"_s});
        // QTEST fetches the expected value from the named column itself, so the error column needs
        // no QFETCH.
        QTEST(QString::fromUtf8(streamed(inst, arguments)), "error");
    }

    void csvAsAProcess()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        inst.addFiles({u"17"_s});
        // The output is read as raw bytes, so the byte order mark and the CR LF line ends are
        // compared as the program really writes them.
        QProcess p;
        p.start(QStringLiteral(QIVTESK_BIN "/Qiv-Tesk"),
                {u"--home"_s, inst.path(), u"--report"_s, u"--format"_s, u"csv"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(),
                 "\xEF\xBB\xBF" + (u"期号,万,千,百,十,个,1\r\n20110713-001,9,0,8,1,7,中\r\n"
                                   "最大遗漏,,,,,,0\r\n"_s)
                                      .toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestReportStream)
#include "tst_reportstream.moc"
