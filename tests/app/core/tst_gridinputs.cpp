/*
 * Feeds typed text to the parsers for the draw count, the file range and the position pair, and
 * checks the value or the refusal that comes back. No database is involved. Each data slot lists
 * inputs, and the test slot of the same name runs once per row; a refused input has to carry
 * ErrorCode::Invalid.
 */
#include "app/core/GridInputs.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The count, the file range and the pair as typed into the window's boxes or given on the
// command line: parsed once, with the words the user reads and a code to choose by.
class TestGridInputs : public QObject
{
    Q_OBJECT
private slots:
    void drawCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("count"); // 0: refused
        QTest::addColumn<QString>("error");
        // The casts are needed because a row's value must have exactly the type its column was
        // added with; a plain 120 would be an int.
        QTest::newRow("120") << u"120"_s << qint64(120) << QString();
        QTest::newRow("blanks around it") << u" 3 "_s << qint64(3) << QString();
        QTest::newRow("one") << u"1"_s << qint64(1) << QString();
        QTest::newRow("no number")
            << u"abc"_s << qint64(0) << u"最近开奖期数必须是整数，现在是“abc”。"_s;
        // A fraction is refused, not cut down to 12, and the message quotes the text as typed.
        QTest::newRow("fraction") << u"12.5"_s << qint64(0)
                                  << u"最近开奖期数必须是整数，现在是“12.5”。"_s;
        QTest::newRow("empty") << QString() << qint64(0) << u"最近开奖期数必须是整数，现在是“”。"_s;
        QTest::newRow("zero") << u"0"_s << qint64(0) << u"最近开奖期数必须大于0。"_s;
        QTest::newRow("negative") << u"-4"_s << qint64(0) << u"最近开奖期数必须大于0。"_s;
    }
    void drawCount()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, count);
        QFETCH(QString, error);
        const auto parsed = DrawCount::parse(typed);
        QCOMPARE(parsed.ok(), count > 0);
        if (parsed)
            QCOMPARE(parsed->value, count);
        else
            QCOMPARE(parsed.errorCode(), ErrorCode::Invalid);
        // This holds for both outcomes: an accepted count must leave the error text empty.
        QCOMPARE(parsed.error(), error);
    }

    void fileRange_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("11 to 20") << u"11"_s << u"20"_s << true << QString();
        QTest::newRow("blanks") << u" 1"_s << u"3 "_s << true << QString();
        // Whether files exist there, or the range runs backwards, is for the build to say.
        QTest::newRow("backwards") << u"7"_s << u"3"_s << true << QString();
        // The message names the number that was wrong, so the first and the last each have their
        // own words.
        QTest::newRow("first no number")
            << u"x"_s << u"3"_s << false << u"起始文件号必须是整数，现在是“x”。"_s;
        QTest::newRow("last no number")
            << u"1"_s << u"2x"_s << false << u"结束文件号必须是整数，现在是“2x”。"_s;
        QTest::newRow("last empty")
            << u"1"_s << QString() << false << u"结束文件号必须是整数，现在是“”。"_s;
    }
    void fileRange()
    {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        const auto range = FileRangeRequest::parse(low, high, PositionPair{1, 3});
        QCOMPARE(range.ok(), ok);
        QCOMPARE(range.error(), error);
        // A refused range has no value to read, so the test ends before the fields are compared.
        if (!ok) {
            QCOMPARE(range.errorCode(), ErrorCode::Invalid);
            return;
        }
        // Blanks around a number are dropped: " 1" and "3 " must give 1 and 3.
        QCOMPARE(range->low, low.trimmed().toLongLong());
        QCOMPARE(range->high, high.trimmed().toLongLong());
        QCOMPARE(range->pair, (PositionPair{1, 3}));
    }

    void positionPair_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first"); // 0: refused
        QTest::addColumn<int>("second");
        QTest::newRow("4,5") << u"4,5"_s << 4 << 5;
        QTest::newRow("1,3") << u"1,3"_s << 1 << 3;
        // A draw has five digits, so position 9 cannot be read from it.
        QTest::newRow("position 9") << u"4,9"_s << 0 << 0;
        QTest::newRow("one position") << u"4"_s << 0 << 0;
        QTest::newRow("no number") << u"a,b"_s << 0 << 0;
    }
    void positionPair()
    {
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, second);
        const auto pair = GridInputs::positionPair(text);
        QCOMPARE(pair.ok(), first > 0);
        if (pair) {
            QCOMPARE(*pair, (PositionPair{first, second}));
            // text() has to give back the form that was parsed, so "4,5" survives the way there
            // and back.
            QCOMPARE(pair->text(), text);
        } else {
            // One message covers a position out of range, a missing one and letters alike, quoting
            // the whole text.
            QCOMPARE(pair.error(), u"参考位置“%1”无效。"_s.arg(text));
            QCOMPARE(pair.errorCode(), ErrorCode::Invalid);
        }
    }
};

QTEST_GUILESS_MAIN(TestGridInputs)
#include "tst_gridinputs.moc"
