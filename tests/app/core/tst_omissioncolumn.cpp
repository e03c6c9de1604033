/*
 * Checks omission columns and their figures in two ways: small hand-made draw patterns with known
 * answers, and generated windows compared with the plain scan in scalarScan. Draw texts become
 * DrawRows, twoCodes picks one code per draw for a position pair, and buildColumns matches these
 * codes against a CodeSet to give the cells and the statistics. buildStatistics gives the figures
 * alone and has to agree. Generated input comes from fixed seeds, so a failing row fails again
 * with the same data.
 */
#include "app/core/FileColumns.h"
#include "tests/common/ScalarScan.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The draws share one id and one issue text, since these tests depend on the digits alone.
QList<Draw> drawsOf(const QStringList &digits)
{
    QList<Draw> draws;
    for (const QString &d : digits)
        draws.append({0, u"20110713-001"_s, d});
    return draws;
}

// One file goes in, so the front column is the whole result. The pair is 4,5, which is why the
// patterns vary the last two digits.
OmissionColumn columnOf(const QStringList &draws, const QString &file)
{
    return buildColumns(twoCodes(DrawRows(drawsOf(draws)), {4, 5}), {CodeSet::fromText(file)})
        .front();
}

// Two-codes at random, or with long runs of one code to stretch hits and misses; one in fifty
// draws has no two-code.
std::vector<quint8> randomCodes(int draws, int keepPercent, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<quint8> codes;
    for (int i = 0; i < draws; ++i) {
        // The first draw has no predecessor, and codes.back() on an empty vector would be
        // undefined, so i > 0 is tested first. With keepPercent 0 no number is drawn for this
        // test, which gives a different random sequence from the same seed.
        const bool keep = keepPercent && i > 0 && int(random.bounded(100)) < keepPercent;
        const quint8 code = random.bounded(50) == 0 ? NoCode : quint8(random.bounded(100));
        codes.push_back(keep ? codes.back() : code);
    }
    return codes;
}

// 37 shares no factor with 100, so up to 100 steps give distinct codes: 11, 48, 85, 22 and so on
// for shift 0. The set therefore holds exactly count codes, and a different shift moves them all.
CodeSet spreadCodes(int count, int shift = 0)
{
    QStringList units;
    for (int c = 0; c < count; ++c)
        units << u"%1"_s.arg((c * 37 + 11 + shift) % 100, 2, 10, QChar(u'0'));
    return CodeSet::fromText(units.join(u' '));
}

// The column as the grid shows it: "中" for a hit, otherwise the running omission, each cell
// asked for on its own as the window asks for it.
QString shown(const OmissionColumn &c)
{
    QStringList cells;
    for (qsizetype i = 0; i < c.drawCount(); ++i)
        cells << (c.omission(i) == 0 ? u"中"_s : QString::number(c.omission(i)));
    return cells.join(u' ');
}

// Draws whose two-codes at 4,5 give the pattern: H a hit of file "12", m a miss.
QStringList pattern(const QString &p)
{
    QStringList draws;
    for (QChar c : p)
        draws << (c == u'H' ? u"00012"_s : u"00099"_s);
    return draws;
}

} // namespace

class TestOmissionColumn : public QObject
{
    Q_OBJECT
private slots:
    void column_data()
    {
        QTest::addColumn<QStringList>("draws");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("largest");

        QTest::newRow("every draw hits") << pattern(u"HHH"_s) << u"12"_s << u"中 中 中"_s << 0;
        QTest::newRow("never hits") << pattern(u"mmmm"_s) << u"12"_s << u"1 2 3 4"_s << 4;
        QTest::newRow("3 misses, hit, 5 misses, hit")
            << pattern(u"mmmHmmmmmH"_s) << u"12"_s << u"1 2 3 中 1 2 3 4 5 中"_s << 5;
        QTest::newRow("run still going on counts")
            << pattern(u"mmHmmmmmmm"_s) << u"12"_s << u"1 2 中 1 2 3 4 5 6 7"_s << 7;
        // The codes 51 and 62 appear in the file text only across a blank, 5|1 and 6|2, so they
        // have to miss.
        QTest::newRow("unit boundaries: 05 16 27 holds 16 only")
            << QStringList{u"00016"_s, u"00051"_s, u"00062"_s} << u"05 16 27"_s << u"中 1 2"_s << 2;
        QTest::newRow("a draw without digits there misses")
            << QStringList{u"开奖号"_s, u"00012"_s} << u"12"_s << u"1 中"_s << 1;
        QTest::newRow("a short draw text misses")
            << QStringList{u"001"_s, u"00012"_s} << u"12"_s << u"1 中"_s << 1;
    }
    void column()
    {
        QFETCH(QStringList, draws);
        QFETCH(QString, file);
        QFETCH(QString, cells);
        QFETCH(int, largest);
        const OmissionColumn c = columnOf(draws, file);
        QCOMPARE(shown(c), cells);
        QCOMPARE(c.stats.largest, largest);
    }

    // The figures of one file, on small columns made by hand.
    void statistics_data()
    {
        QTest::addColumn<QString>("draws"); // H hits file "12", m misses
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("largest");
        QTest::addColumn<QString>("average");
        QTest::addColumn<int>("streak");

        QTest::newRow("no hit") << u"mmmm"_s << u"12"_s << 1 << 0 << 4 << 4 << u"4.00"_s << 0;
        QTest::newRow("all hits") << u"HHH"_s << u"12"_s << 1 << 3 << 0 << 0 << u"0.00"_s << 3;
        QTest::newRow("hit at the newest draw")
            << u"mmH"_s << u"12"_s << 1 << 1 << 0 << 2 << u"1.00"_s << 1;
        QTest::newRow("hit at the oldest draw only")
            << u"Hmmmmm"_s << u"12"_s << 1 << 1 << 5 << 5 << u"2.50"_s << 1;
        QTest::newRow("one draw, a hit") << u"H"_s << u"12"_s << 1 << 1 << 0 << 0 << u"0.00"_s << 1;
        QTest::newRow("one draw, a miss")
            << u"m"_s << u"12"_s << 1 << 0 << 1 << 1 << u"1.00"_s << 0;
        QTest::newRow("longest streak in the middle")
            << u"HmHHHmmHH"_s << u"12"_s << 1 << 6 << 0 << 2 << u"0.43"_s << 3;
        QTest::newRow("1/8 = 0.125: a half rounds up")
            << u"HHHmHHHH"_s << u"12"_s << 1 << 7 << 0 << 1 << u"0.13"_s << 4;
        QTest::newRow("5/3 rounds to 1.67")
            << u"mmHmHmm"_s << u"12"_s << 1 << 2 << 2 << 2 << u"1.67"_s << 1;
        QTest::newRow("2/3 rounds to 0.67")
            << u"HmHm"_s << u"12"_s << 1 << 2 << 1 << 1 << u"0.67"_s << 1;
        // Digits without a separator are read as overlapping pairs, so four digits give three
        // codes, not two as in NumberFiles::prepare.
        QTest::newRow("codes as the hit test sees them: 0512 run together is 05 51 12")
            << u"mH"_s << u"0512"_s << 3 << 1 << 0 << 1 << u"0.50"_s << 1;
        QTest::newRow("a code written twice counts once")
            << u"mH"_s << u"12 12 34"_s << 2 << 1 << 0 << 1 << u"0.50"_s << 1;
        QTest::newRow("an empty file") << u"mm"_s << u""_s << 0 << 0 << 2 << 2 << u"2.00"_s << 0;
    }
    void statistics()
    {
        QFETCH(QString, draws);
        QFETCH(QString, file);
        const FileStatistics s = columnOf(pattern(draws), file).stats;
        // QTEST compares with the column of that name in the current row, so these columns need no
        // QFETCH. The casts give the int type the columns were declared with.
        QTEST(int(s.codes), "codes");
        QTEST(int(s.hits), "hits");
        QTEST(int(s.current), "current");
        QTEST(int(s.largest), "largest");
        QTEST(s.averageText(), "average");
        QTEST(int(s.streak), "streak");
        QCOMPARE(s.draws, draws.size());
    }

    // Here draws and hits are set directly, as averageText needs no more: 12 draws with 7 hits
    // leave 5 misses over 8, or 0.625. The rows cover exact halves, which round up, and values too
    // large for a short text.
    void averageOfLongWindows_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("hits");
        QTest::addColumn<QString>("average");
        QTest::newRow("5/8 = 0.625") << 12 << 7 << u"0.63"_s;
        QTest::newRow("407,622 draws, no hit") << 407622 << 0 << u"407622.00"_s;
        QTest::newRow("399,999 / 2 = 199,999.5") << 400000 << 1 << u"199999.50"_s;
        QTest::newRow("1/200 = 0.005 rounds up") << 200 << 199 << u"0.01"_s;
        QTest::newRow("1/201 rounds down") << 201 << 200 << u"0.00"_s;
    }
    void averageOfLongWindows()
    {
        QFETCH(int, draws);
        QFETCH(int, hits);
        FileStatistics s;
        s.draws = draws;
        s.hits = hits;
        QTEST(s.averageText(), "average");
    }

    // The word-wise build against a plain scan, around the edges of words and of chunks of
    // words, for files on both sides of the complement and draws without a two-code.
    void matchesScalarScan_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("hitPercent");
        // 63 to 65 lie around one 64-bit word and 511 to 513 around eight of them, while 4099
        // leaves three draws after the last full word.
        for (int draws : {1, 63, 64, 65, 511, 512, 513, 1000, 4099}) {
            for (int codes : {0, 1, 10, 50, 51, 56, 99, 100}) {
                QTest::addRow("%d draws, %d codes", draws, codes) << draws << codes << 0;
                // The 97 is the chance in percent that a draw repeats the code before it, not the
                // share of hits, whatever the column name suggests.
                QTest::addRow("%d draws, %d codes, runs", draws, codes) << draws << codes << 97;
            }
        }
    }
    void matchesScalarScan()
    {
        QFETCH(int, draws);
        QFETCH(int, codes);
        QFETCH(int, hitPercent);
        const CodeSet file = spreadCodes(codes);
        // Makes sure the set has the intended size; otherwise the rows on either side of 50 codes
        // would test something else.
        QCOMPARE(file.count(), size_t(codes));
        const std::vector<quint8> twoCodes = randomCodes(draws, hitPercent, quint32(draws + codes));
        std::vector<qint32> expectedCells;
        const FileStatistics expected = scalarScan(twoCodes, file, &expectedCells);
        const OmissionColumn c = buildColumns(twoCodes, {file}).front();
        QCOMPARE(c.stats, expected);
        QCOMPARE(c.omissions(), expectedCells);
        // omission(i) finds a single cell on its own, whereas omissions() gives the whole column,
        // so both are held against the scan. QFAIL names the cell that differs.
        for (int i = 0; i < draws; ++i) {
            if (c.omission(i) != expectedCells[size_t(i)])
                QFAIL(qPrintable(u"cell %1: %2, not %3"_s.arg(i)
                                     .arg(c.omission(i))
                                     .arg(expectedCells[size_t(i)])));
        }
        QCOMPARE(buildStatistics(twoCodes, {file}).front(), expected);
    }

    // Many files at once go to the cores in groups and walk the window block by block: every
    // file's figures still match its own plain scan.
    void manyFilesOverBlocks_data()
    {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("files");
        QTest::newRow("one block, one group") << 5000 << 10;
        // 16385 is 16384 + 1, so the second block holds a single draw and the running omission has
        // to carry over into it.
        QTest::newRow("a block and a draw") << 16385 << 70;
        QTest::newRow("blocks and groups") << 40000 << 150;
    }
    void manyFilesOverBlocks()
    {
        QFETCH(int, draws);
        QFETCH(int, files);
        const std::vector<quint8> codes = randomCodes(draws, 90, quint32(files));
        std::vector<CodeSet> sets;
        // The sizes run from 1 to at most 100 codes: file 0 has 1, file 14 has 99, and file 15
        // wraps round to 6. The shift f also varies which codes are held, so results handed to the
        // wrong file would show up.
        for (int f = 0; f < files; ++f)
            sets.push_back(spreadCodes(1 + f * 7 % 100, f));
        const std::vector<OmissionColumn> columns = buildColumns(codes, sets);
        const std::vector<FileStatistics> figures = buildStatistics(codes, sets);
        QCOMPARE(columns.size(), size_t(files));
        for (int f = 0; f < files; ++f) {
            std::vector<qint32> cells;
            const FileStatistics expected = scalarScan(codes, sets[size_t(f)], &cells);
            QCOMPARE(columns[size_t(f)].stats, expected);
            QCOMPARE(figures[size_t(f)], expected);
            QCOMPARE(columns[size_t(f)].omissions(), cells);
        }
    }

    void pairSelectsDigits_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("code");
        QTest::newRow("1,3") << u"1,3"_s << 98;
        QTest::newRow("4,5") << u"4,5"_s << 17;
        // The order of the pair counts: from 90817 the pair 5,1 reads 7 and then 9, giving 79, not
        // 97.
        QTest::newRow("5,1 reads the fifth digit first") << u"5,1"_s << 79;
    }
    void pairSelectsDigits()
    {
        QFETCH(QString, pair);
        QFETCH(int, code);
        const auto p = PositionPair::parse(pair);
        QVERIFY(p);
        QCOMPARE(twoCodes(DrawRows(drawsOf({u"90817"_s})), *p).front(), quint8(code));
    }

    // A pair is exactly two positions from 1 to 5, so an empty text, a single number, 0, 6,
    // letters and a third number are each refused.
    void badPairs()
    {
        for (const QString &text : {u""_s, u"4"_s, u"0,5"_s, u"4,6"_s, u"a,b"_s, u"1,2,3"_s})
            QVERIFY2(!PositionPair::parse(text), qPrintable(text));
    }
};

QTEST_APPLESS_MAIN(TestOmissionColumn)
#include "tst_omissioncolumn.moc"
