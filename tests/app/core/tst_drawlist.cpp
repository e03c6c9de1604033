/*
 * Checks how the text of a draw list becomes draws. A line holds fields parted by tabs: a running
 * number, a short period such as 110713048 and a result such as 8,3,1,5,6, which become
 * 20110713-048 and 83156. The tests go from cutting the text at a period, through reading one
 * line, to gathering the draws newer than the last stored and finding the newest of all. The last
 * two treat bad lines differently: gathering refuses the whole list for one bad line among the
 * newer draws, while the search for the newest passes over it.
 */
#include "app/core/DrawList.h"
#include "tests/app/core/DrawListText.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Puts a list of draws into one string, so that a single comparison covers their number, order and
// content. An empty list gives an empty string, which is what rows with nothing new expect.
QString periods(const QList<Draw> &draws)
{
    QStringList out;
    for (const Draw &d : draws)
        out << d.period + u'=' + d.digits;
    return out.join(u' ');
}

} // namespace

// Qt Test pairs each test with the slot of the same name ending in _data and runs it once per row.
class DrawListTest : public QObject
{
    Q_OBJECT
private slots:
    void head_data();
    void head();
    void parseLine_data();
    void parseLine();
    void newerDraws_data();
    void newerDraws();
    void newest_data();
    void newest();
};

// The head runs up to the first place where the short period stands and includes that period's
// first character, which is why the expected texts end in a lone 1.
void DrawListTest::head_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortPeriod");
    QTest::addColumn<QString>("head");
    QTest::newRow("second line") << u"1\t110713046\tx\r\n2\t110713045\ty"_s << u"110713045"_s
                                 << u"1\t110713046\tx\r\n2\t1"_s;
    QTest::newRow("first line") << u"1\t110713045\ty"_s << u"110713045"_s << u"1\t1"_s;
    QTest::newRow("first occurrence wins")
        << u"110713045\r\n110713045"_s << u"110713045"_s << u"1"_s;
    // A period that isn't in the text gives an empty head, not the whole text.
    QTest::newRow("absent") << u"1\t110713046\tx"_s << u"110713045"_s << QString();
}

void DrawListTest::head()
{
    QFETCH(QString, text);
    QFETCH(QString, shortPeriod);
    QFETCH(QString, head);
    QCOMPARE(DrawList::head(text, shortPeriod), head);
}

// The first three fields are needed and the fourth may be absent. An empty draw column means that
// the line must be refused.
void DrawListTest::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("draw"); // "period=digits", empty when refused
    QTest::newRow("ordinary") << u"1\t110713048\t8,3,1,5,6\t10:00"_s << u"20110713-048=83156"_s;
    QTest::newRow("no fourth field") << u"1\t110713048\t8,3,1,5,6"_s << u"20110713-048=83156"_s;
    // Pieces after the fifth are dropped, so 8,3,1,5,6,7 gives 83156, whereas four pieces are
    // refused.
    QTest::newRow("six pieces keep five")
        << u"1\t110713048\t8,3,1,5,6,7"_s << u"20110713-048=83156"_s;
    QTest::newRow("missing third field") << u"1\t110713048"_s << QString();
    // A blank doesn't part fields, only a tab does, so this line has a single field.
    QTest::newRow("missing fields") << u"110713048 8,3,1,5,6"_s << QString();
    QTest::newRow("empty line") << QString() << QString();
    QTest::newRow("four digits") << u"1\t110713048\t8,3,1,5"_s << QString();
    QTest::newRow("letter in result") << u"1\t110713048\t8,3,x,5,6"_s << QString();
    QTest::newRow("empty result") << u"1\t110713048\t"_s << QString();
    QTest::newRow("short period") << u"1\t11071304\t8,3,1,5,6"_s << QString();
    // Nine digits are not enough: 111313 would be month 13. The next row has a real date, but
    // draws count from 001.
    QTest::newRow("not a date") << u"1\t111313048\t8,3,1,5,6"_s << QString();
    QTest::newRow("draw 000") << u"1\t110713000\t8,3,1,5,6"_s << QString();
}

void DrawListTest::parseLine()
{
    QFETCH(QString, line);
    QFETCH(QString, draw);
    const auto result = DrawList::parseLine(line);
    // Success and refusal must match the row, and a refusal must also carry a text.
    QCOMPARE(result.ok(), !draw.isEmpty());
    if (result)
        QCOMPARE(result->period + u'=' + result->digits, draw);
    else
        QVERIFY(!result.error().isEmpty());
}

// The list is read from the top, newest first, down to the first draw that is not newer than the
// last stored, and the draws found are returned oldest first.
void DrawListTest::newerDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<QString>("draws"); // oldest first; "error" when refused
    // Draws 048 down to 044. Many rows keep this list and change just the last stored period.
    const QString example =
        listText({u"110713048 8,3,1,5,6"_s, u"110713047 1,2,3,4,5"_s, u"110713046 0,0,0,0,1"_s,
                  u"110713045 9,9,9,9,9"_s, u"110713044 5,5,5,5,5"_s});
    // 048, 047 and 046 are taken, 045 ends the reading, and the three come out turned round.
    QTest::newRow("worked example")
        << example << u"20110713-045"_s
        << u"20110713-046=00001 20110713-047=12345 20110713-048=83156"_s;
    QTest::newRow("first line is the last stored") << example << u"20110713-048"_s << QString();
    // 030 isn't in the list, so nothing ends the reading and the five draws are returned. The gap
    // from 031 to 043 is no error here.
    QTest::newRow("list no longer reaches back: its newer draws")
        << example << u"20110713-030"_s
        << u"20110713-044=55555 20110713-045=99999 20110713-046=00001 20110713-047=12345 "
           u"20110713-048=83156"_s;
    // 045 itself is absent, but 044 is older and ends the reading, so the nonsense line after it
    // does no harm.
    QTest::newRow("list no longer reaches back: down to the first older draw")
        << listText(
               {u"110713048 8,3,1,5,6"_s, u"110713047 1,2,3,4,5"_s, u"110713044 5,5,5,5,5"_s}) +
               u"\r\nnonsense"_s
        << u"20110713-045"_s << u"20110713-047=12345 20110713-048=83156"_s;
    QTest::newRow("list behind") << example << u"20110713-050"_s << QString();
    // The good draw 048 is not returned alone: a bad line among the newer ones refuses the list.
    QTest::newRow("list no longer reaches back, bad line among the newer")
        << listText({u"110713048 8,3,1,5,6"_s, u"110713047 1,2,x,4,5"_s}) << u"20110713-030"_s
        << u"error"_s;
    QTest::newRow("empty text") << QString() << u"20110713-045"_s << QString();
    // With no last stored period the list is read to its end, and the line end after the last draw
    // must not count as a bad line.
    QTest::newRow("empty table takes all")
        << example + u"\r\n"_s << QString()
        << u"20110713-044=55555 20110713-045=99999 20110713-046=00001 20110713-047=12345 "
           u"20110713-048=83156"_s;
    // Order goes by date first: 001 of the 14th is newer than 120 of the 13th.
    QTest::newRow("across midnight")
        << listText({u"110714002 1,1,1,1,1"_s, u"110714001 2,2,2,2,2"_s, u"110713120 3,3,3,3,3"_s,
                     u"110713119 4,4,4,4,4"_s})
        << u"20110713-119"_s << u"20110713-120=33333 20110714-001=22222 20110714-002=11111"_s;
    QTest::newRow("bad line after the last stored is not read")
        << example + u"\r\nnonsense"_s << u"20110713-047"_s << u"20110713-048=83156"_s;
    QTest::newRow("bad result before the last stored")
        << listText({u"110713048 8,3,1,5,6"_s, u"110713047 1,2,3,x,5"_s, u"110713046 0,0,0,0,1"_s})
        << u"20110713-046"_s << u"error"_s;
    QTest::newRow("missing field before the last stored")
        << u"1\t110713048\r\n2\t110713047\t1,2,3,4,5"_s << u"20110713-047"_s << u"error"_s;
    QTest::newRow("short period before the last stored")
        << listText({u"11071304 8,3,1,5,6"_s, u"110713047 1,2,3,4,5"_s}) << u"20110713-047"_s
        << u"error"_s;
    // Each line is readable, but 048 below 047 breaks the order from newest to oldest that the
    // stop relies on.
    QTest::newRow("out of order") << listText({u"110713047 8,3,1,5,6"_s, u"110713048 1,2,3,4,5"_s,
                                               u"110713046 0,0,0,0,1"_s})
                                  << u"20110713-046"_s << u"error"_s;
    // Without its hyphen the last stored value is no period to compare with, so even a good list
    // is refused.
    QTest::newRow("last stored is not a period") << example << u"20110713045"_s << u"error"_s;
    const QString newerThan045 = u"20110713-046=00001 20110713-047=12345 20110713-048=83156"_s;
    // The copy is needed because replace() changes the string it is called on, and later rows use
    // the example again.
    QTest::newRow("LF line ends") << QString(example).replace(u"\r\n"_s, u"\n"_s)
                                  << u"20110713-045"_s << newerThan045;
    QTest::newRow("CR line ends") << QString(example).replace(u"\r\n"_s, u"\r"_s)
                                  << u"20110713-045"_s << newerThan045;
    // LF, CR and CR LF each part two draws of the same list.
    QTest::newRow("mixed line ends")
        << listText({u"110713048 8,3,1,5,6"_s}) + u"\n"_s + listText({u"110713047 1,2,3,4,5"_s}) +
               u"\r"_s + listText({u"110713046 0,0,0,0,1"_s}) + u"\r\n"_s +
               listText({u"110713045 9,9,9,9,9"_s})
        << u"20110713-045"_s << newerThan045;
    QTest::newRow("LF line ends, empty table")
        << QString(example).replace(u"\r\n"_s, u"\n"_s) + u"\n"_s << QString()
        << u"20110713-044=55555 20110713-045=99999 "_s + newerThan045;
}

void DrawListTest::newerDraws()
{
    QFETCH(QString, text);
    QFETCH(QString, lastStored);
    QFETCH(QString, draws);
    const auto result = DrawList::newerDraws(text, lastStored);
    // The word "error" marks a refusal, since an empty string already means that there is nothing
    // new.
    if (draws == u"error") {
        QVERIFY(!result);
        QVERIFY(!result.error().isEmpty());
        return;
    }
    // Prints the refusal's own text and leaves the test before the result is read.
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(periods(*result), draws);
}

// Neither order nor bad lines matter here: the latest period wins wherever it stands, and lines
// that are no draws are passed over.
void DrawListTest::newest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("draw"); // "period=digits", empty for none
    QTest::newRow("first line") << listText({u"110713048 8,3,1,5,6"_s, u"110713047 1,2,3,4,5"_s})
                                << u"20110713-048=83156"_s;
    QTest::newRow("latest, wherever it stands")
        << listText({u"110713046 0,0,0,0,1"_s, u"110713048 8,3,1,5,6"_s, u"110713047 1,2,3,4,5"_s})
        << u"20110713-048=83156"_s;
    QTest::newRow("among lines that are no draws")
        << u"<html>\r\n"_s + listText({u"110713047 1,2,3,4,5"_s}) + u"\r\n</html>"_s
        << u"20110713-047=12345"_s;
    // Empty text is a refusal here, whereas newerDraws takes it as nothing new.
    QTest::newRow("empty text") << QString() << QString();
    QTest::newRow("CR line ends") << listText({u"110713046 0,0,0,0,1"_s, u"110713048 8,3,1,5,6"_s})
                                         .replace(u"\r\n"_s, u"\r"_s)
                                  << u"20110713-048=83156"_s;
    QTest::newRow("no line a draw") << u"<html><body>502 Bad Gateway</body></html>"_s << QString();
}

void DrawListTest::newest()
{
    QFETCH(QString, text);
    QFETCH(QString, draw);
    const auto found = DrawList::newest(text);
    QCOMPARE(found.ok(), !draw.isEmpty());
    if (found)
        QCOMPARE(found->period + u'=' + found->digits, draw);
    else
        QCOMPARE(found.error(), u"开奖列表中没有开奖数据"_s);
}

QTEST_GUILESS_MAIN(DrawListTest)
#include "tst_drawlist.moc"
