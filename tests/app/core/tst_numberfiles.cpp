/*
 * Follows a number file from typed text to finished columns: prepare checks and normalises the
 * text, add stores it under the next free number, display formats a stored file, and rangeColumns
 * builds omission columns for a range of file numbers. Slots that need a database build their own
 * TestInstallation, where addFiles numbers files from 1 in the order given, so expected numbers
 * don't depend on what ran before. Column results are compared with GridBuilder::rebuild or with a
 * second call that has nothing to reuse, so those paths have to stay in step.
 */
#include "app/core/CodeIndex.h"
#include "app/core/GridBuilder.h"
#include "app/core/NumberFiles.h"
#include "tests/common/TestInstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// partner then runs once per row.
class TestNumberFiles : public QObject
{
    Q_OBJECT
private slots:
    // Values are streamed in the order of the addColumn calls and fetched by column name, so a new
    // column needs a value of exactly its type in each row. The expected codes end with a blank,
    // which display keeps.
    void display_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("count");
        QTest::newRow("last two") << u"01 02 03"_s << u"4,5"_s << u"01 02 03 "_s
                                  << u"后二 所列 3 注"_s;
        QTest::newRow("first two")
            << u"01 02 03"_s << u"1,2"_s << u"01 02 03 "_s << u"前二 所列 3 注"_s;
        // The codes as listed, repeats included: the figures' 注数 counts each code once.
        QTest::newRow("a code listed twice")
            << u"01 02 01"_s << u"4,5"_s << u"01 02 01 "_s << u"后二 所列 3 注"_s;
        // With a pair other than 1,2 or 4,5 the count reads 56 although three codes are stored, so
        // it doesn't come from the list.
        QTest::newRow("other pair")
            << u"01 02 03"_s << u"2,4"_s << u"01 02 03 "_s << u"其他形式 56 注"_s;
        // The line break is dropped and the digits are regrouped in twos, so 0102, a break and 03
        // become 01 02 03.
        QTest::newRow("stored run together")
            << u"0102\r\n03"_s << u"4,5"_s << u"01 02 03 "_s << u"后二 所列 3 注"_s;
    }
    void display()
    {
        QFETCH(QString, stored);
        QFETCH(QString, pair);
        QFETCH(QString, codes);
        QFETCH(QString, count);
        TestInstallation inst;
        // The filler file 55 takes number 1, which makes the file under test number 2, the one
        // display is asked for.
        inst.addFiles({u"55"_s, stored});
        const auto shown = NumberFiles::display(inst.db(), 2, *PositionPair::parse(pair));
        // QVERIFY leaves the slot on failure, so the value below isn't read from a failed result.
        QVERIFY(shown.ok());
        QCOMPARE(shown->codes, codes);
        QCOMPARE(shown->name, u"第 2 组"_s);
        QCOMPARE(shown->count, count);
    }

    // One file exists, so number 2 lies past the end and 0 before the start; both are NotFound. A
    // database folder that doesn't exist gives Failed instead, which lets a caller tell a missing
    // file from an unusable database.
    void displayFindsNothing()
    {
        TestInstallation inst;
        inst.addFiles({u"55"_s});
        QCOMPARE(NumberFiles::display(inst.db(), 2, {4, 5}).errorCode(), ErrorCode::NotFound);
        QCOMPARE(NumberFiles::display(inst.db(), 0, {4, 5}).errorCode(), ErrorCode::NotFound);
        QCOMPARE(NumberFiles::display(Database(inst.path() + u"/missing"_s), 1, {4, 5}).errorCode(),
                 ErrorCode::Failed);
    }

    void rangeColumns_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<PositionPair>("pair");
        QTest::addColumn<QString>("error"); // empty: the columns are built
        QTest::addColumn<ErrorCode>("code");
        const QString tooFew = u"二码文件数量不足，请重新指定文件个数！"_s;
        // A filler for rows that succeed: the slot compares the code only when an error text is
        // expected.
        const ErrorCode none = ErrorCode::Failed;
        QTest::newRow("all") << 1 << 50 << PositionPair{4, 5} << QString() << none;
        QTest::newRow("part") << 11 << 20 << PositionPair{4, 5} << QString() << none;
        QTest::newRow("one") << 50 << 50 << PositionPair{1, 3} << QString() << none;
        // Files 45 to 50 exist, yet the range is refused as a whole rather than cut short at 50.
        QTest::newRow("past the last file")
            << 45 << 55 << PositionPair{4, 5} << tooFew << ErrorCode::OutOfRange;
        QTest::newRow("from 0") << 0 << 10 << PositionPair{4, 5} << tooFew << ErrorCode::OutOfRange;
        // Both 20 and 11 exist, so the order alone causes the refusal, and it has its own text and
        // code.
        QTest::newRow("backwards")
            << 20 << 11 << PositionPair{4, 5} << u"结束文件号不能小于起始文件号，请重新指定！"_s
            << ErrorCode::Invalid;
    }
    void rangeColumns()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(PositionPair, pair);
        QFETCH(QString, error);
        QFETCH(ErrorCode, code);
        TestInstallation inst;
        inst.addCyclingDraws(30);
        inst.addFiles(TestInstallation::numberedFiles(50));
        // Asking for 120 draws when 30 are stored has to succeed.
        const auto draws = GridBuilder::loadDraws(inst.db(), DrawCount{120});
        QVERIFY(draws.ok());
        const FileRangeRequest range{low, high, pair};
        const auto columns = NumberFiles::rangeColumns(inst.db(), *draws, range);
        // A successful result has an empty error text, so this one comparison serves both kinds of
        // row.
        QCOMPARE(columns.error(), error);
        if (!error.isEmpty()) {
            QCOMPARE(columns.errorCode(), code);
            return;
        }
        // The same as the rebuild of that range: headers low, low + 1, ... over files low to high.
        const auto rebuilt = GridBuilder::rebuild(inst.db(), DrawCount{120}, range);
        QVERIFY(rebuilt.ok());
        QCOMPARE(columns->size(), rebuilt->files.size());
        QCOMPARE(columns->front().header, QString::number(low));
        QCOMPARE(columns->back().header, QString::number(high));
        for (size_t k = 0; k < columns->size(); ++k) {
            QCOMPARE((*columns)[k].omissions(), rebuilt->files[k].omissions());
            QCOMPARE((*columns)[k].stats, rebuilt->files[k].stats);
        }
    }

    // 验证 over the draws on screen keeps the columns of the files already shown, words and all,
    // and counts only the others: the result is that of a plain build.
    void rangeColumnsKeepTheShownOnes()
    {
        TestInstallation inst;
        inst.addCyclingDraws(130);
        inst.addFiles(TestInstallation::numberedFiles(30));
        const auto shown = GridBuilder::rebuild(inst.db(), DrawCount{100}, {5, 20, {4, 5}});
        QVERIFY(shown.ok());
        const std::vector<quint8> codes = twoCodes(shown->draws, {4, 5});
        // Shown are files 5 to 20, so 11 to 20 can be taken over and 21 to 30 have to be counted.
        const FileRangeRequest range{11, 30, {4, 5}};
        const auto kept = NumberFiles::rangeColumns(inst.db(), codes, range, shown->files);
        const auto plain = NumberFiles::rangeColumns(inst.db(), codes, range);
        QVERIFY(kept.ok() && plain.ok());
        QCOMPARE(*kept, *plain);
        for (size_t k = 0; k < kept->size(); ++k) {
            QCOMPARE((*kept)[k].stats, (*plain)[k].stats);
            const int col = shown->columnOf((*kept)[k].fileId);
            QCOMPARE(col >= 0, (*kept)[k].fileId <= 20);
            // Comparing the pointers proves that the hits are shared, where equal contents could
            // also come from a second count. columnOf counts the fixed columns in front, so they
            // are subtracted to index files.
            if (col >= 0)
                QCOMPARE((*kept)[k].hits.get(),
                         shown->files[size_t(col - OmissionGrid::FixedColumns)].hits.get());
        }
        // Columns over other draws are never taken.
        const auto other = GridBuilder::rebuild(inst.db(), DrawCount{90}, {5, 20, {4, 5}});
        // These columns cover 90 draws while codes covers 100. Index 6 in files 5 to 20 is file
        // 11, the first of the range, so the last check compares the hits of the same file and
        // expects a separate copy.
        const auto fresh = NumberFiles::rangeColumns(inst.db(), codes, range, other->files);
        QCOMPARE(*fresh, *plain);
        QVERIFY(fresh->front().hits.get() != other->files[6].hits.get());
    }

    void rangeColumnsAcrossIdGaps_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QStringList>("headers"); // empty: refused
        QTest::newRow("all, up to the largest number")
            << 1 << 5 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"5"_s};
        QTest::newRow("around the gap") << 3 << 5 << QStringList{u"3"_s, u"5"_s};
        // Number 4 lies below the largest number but has no file, so nothing would be shown and
        // the range is refused. A gap inside a wider range is merely skipped.
        QTest::newRow("only the gap") << 4 << 4 << QStringList{};
        QTest::newRow("past the largest number") << 1 << 6 << QStringList{};
    }
    void rangeColumnsAcrossIdGaps()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QStringList, headers);
        TestInstallation inst;
        inst.addCyclingDraws(10);
        // The files are added with explicit numbers, since addFiles would number them without a
        // gap.
        for (int id : {1, 2, 3, 5})
            QVERIFY(inst.db().addFile(id, u"00"_s).ok());
        const auto columns =
            NumberFiles::rangeColumns(inst.db(), DrawRows(inst.db().recentWindow(120).value()),
                                      FileRangeRequest{low, high, {4, 5}});
        if (headers.isEmpty()) {
            QCOMPARE(columns.error(), u"二码文件数量不足，请重新指定文件个数！"_s);
            return;
        }
        QVERIFY2(columns.ok(), qPrintable(columns.error()));
        QStringList shown;
        for (const OmissionColumn &c : *columns)
            shown << c.header;
        QCOMPARE(shown, headers);
    }

    // Positions 1 and 3 of 90817 give 98, positions 4 and 5 give 17. The two files hold exactly
    // these codes, so a build that ignored the pair would swap the results 0 and 1.
    void rangeColumnsUseThePair()
    {
        TestInstallation inst;
        inst.addDraws({u"90817"_s});
        inst.addFiles({u"98"_s, u"17"_s});
        const auto draws = GridBuilder::loadDraws(inst.db(), DrawCount{1});
        const auto columns =
            NumberFiles::rangeColumns(inst.db(), *draws, FileRangeRequest{1, 2, {1, 3}});
        QVERIFY(columns.ok());
        QCOMPARE((*columns)[0].omissions(), std::vector<qint32>{0}); // 98 is a hit
        QCOMPARE((*columns)[1].omissions(), std::vector<qint32>{1});
    }

    // Text is accepted once it holds at least one two-digit code. The stored form has single
    // blanks between groups and, unlike the text from display, none at the end.
    void prepare_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("one character") << u"5"_s << false << QString() << 0;
        QTest::newRow("one code") << u"56"_s << true << u"56"_s << 1;
        QTest::newRow("blank and 5, no two-digit code") << u" 5"_s << false << QString() << 0;
        QTest::newRow("letters only") << u"ab"_s << false << QString() << 0;
        // Regrouped this reads ab cd ef: three groups of the right length, but none is a number.
        QTest::newRow("letters run together") << u"abcd,ef"_s << false << QString() << 0;
        QTest::newRow("full-width digits") << u"１２"_s << false << QString() << 0;
        // The group ab is stored and counted too, so the count is 2 although 12 is the one real
        // code.
        QTest::newRow("a code among letters") << u"ab12"_s << true << u"ab 12"_s << 2;
        QTest::newRow("only separators") << u",,"_s << false << QString() << 0;
        QTest::newRow("one per line") << u"01\r\n02\r\n03\r\n"_s << true << u"01 02 03"_s << 3;
        QTest::newRow("mixed separators")
            << u"01,02;03.04 05"_s << true << u"01 02 03 04 05"_s << 5;
        QTest::newRow("run together") << u"010203"_s << true << u"01 02 03"_s << 3;
    }
    void prepare()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        QFETCH(int, count);
        const auto file = NumberFiles::prepare(typed);
        QCOMPARE(file.ok(), accepted);
        if (!file) {
            QCOMPARE(file.error(), u"输入的号码内容有误，请检查！"_s);
            QCOMPARE(file.errorCode(), ErrorCode::Invalid);
            return;
        }
        QCOMPARE(file->stored, stored);
        QCOMPARE(file->count, count);
    }

    // Splitting at the line breaks gives seven parts, and the empty strings stand for the blank
    // lines between the texts.
    void confirmTextReadsOnSevenLines()
    {
        QCOMPARE(NumberFiles::confirmText(56).split(u"\r\n"_s),
                 (QStringList{u"确定添加该号码文件么？"_s, QString(), u"号码内容信息如下："_s,
                              QString(), u"号码格式: 二码"_s, QString(), u"号码注数：56"_s}));
    }

    void addNumbersAfterTheLargestId()
    {
        TestInstallation inst;
        auto first = NumberFiles::add(inst.db(), u"01 02"_s);
        QVERIFY(first.ok());
        QCOMPARE(*first, 1); // an empty table starts at 1
        // File 1 exists already, so these 49 take 2 to 50 and the next add has to give 51.
        inst.addFiles(TestInstallation::numberedFiles(49));
        auto next = NumberFiles::add(inst.db(), u"03"_s);
        QVERIFY(next.ok());
        QCOMPARE(*next, 51);
        QCOMPARE(inst.db().oneFile(51)->value().haoma, u"03"_s);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestNumberFiles)
#include "tst_numberfiles.moc"
