/*
 * Checks how a draw is picked out of a results page's text. drawBefore reads the digits that stand
 * 61 characters ahead of a given period, importNext finds the draw after the last stored one from
 * the digits that follow its period, and bodyOf cuts a document down to its body. Each test slot
 * runs once per row of the _data slot of the same name, except the decoding test, which builds its
 * own page. Many pages are put together from row and Balls, so that the distance between period
 * and digits is exact to the character.
 */
#include "app/core/ResultsPage.h"
#include "support/TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;
using ResultsPage::ImportStatus;

// Makes the enum known to Qt's metatype system, through which QTest keeps the status column of
// importNext_data. The macro has to stand outside the namespace below.
Q_DECLARE_METATYPE(ResultsPage::ImportStatus)

namespace {

// A row with the result `before` characters ahead of the period text.
QString row(const QString &result, int before, const QString &period, const QString &after)
{
    const QString filler = u"</td><td>"_s;
    // The distance runs from the first character of result to the first of period, so the middle
    // takes before minus the result's length. For the nine characters 8,3,1,5,6 and a distance of
    // 61 that is 52: nine of markup and 43 x's.
    QString middle = filler;
    while (middle.size() < before - result.size())
        middle += u'x';
    // Matters only when the gap is shorter than the nine characters of filler: the loop adds
    // nothing then, and the markup is cut to keep the distance exact. before must not be less than
    // the result's length.
    middle.truncate(before - result.size());
    return result + middle + period + after;
}

// The result as separate cells, which read in order give 83156. The markup holds no digit of its
// own, so the first five digits after a period are the balls.
const QString Balls = u"</td><td class=\"ball\">8</td>,<td class=\"ball\">3</td>,"
                      u"<td class=\"ball\">1</td>,<td class=\"ball\">5</td>,<td>6</td>"_s;

} // namespace

class ResultsPageTest : public QObject
{
    Q_OBJECT
private slots:
    void drawBefore_data();
    void drawBefore();
    void drawBeforeCountsDecodedCharacters();
    void importNext_data();
    void importNext();
    void bodyOf_data();
    void bodyOf();
};

void ResultsPageTest::drawBefore_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("draw"); // "period=digits"; empty: not on the page; "error"
    // A hundred blanks push the period well past the start of the page, so the rows using them
    // test the distance and not a lack of room.
    const QString head = QString(100, u' ');
    QTest::newRow("result 61 back") << head + row(u"8,3,1,5,6"_s, 61, u"20110713-049"_s, Balls)
                                    << u"20110713-049"_s << u"20110713-049=83156"_s;
    // The later copy says 22222 and the cells after each period spell 83156, so 11111 comes out
    // only if the first period is used and the text ahead of it is read.
    QTest::newRow("first occurrence") << head + row(u"1,1,1,1,1"_s, 61, u"20110713-049"_s, Balls) +
                                             row(u"2,2,2,2,2"_s, 61, u"20110713-049"_s, Balls)
                                      << u"20110713-049"_s << u"20110713-049=11111"_s;
    QTest::newRow("not on the page") << head + row(u"8,3,1,5,6"_s, 61, u"20110713-048"_s, Balls)
                                     << u"20110713-049"_s << QString();
    QTest::newRow("empty page") << QString() << u"20110713-049"_s << QString();
    // Positions count from 1. Without head the result opens the page and the period has index 61,
    // the least that leaves room for 61 characters; the next row cuts one character off the front
    // and must fail.
    QTest::newRow("period at position 62") << row(u"8,3,1,5,6"_s, 61, u"20110713-049"_s, Balls)
                                           << u"20110713-049"_s << u"20110713-049=83156"_s;
    QTest::newRow("period at position 61")
        << row(u"8,3,1,5,6"_s, 61, u"20110713-049"_s, Balls).mid(1) << u"20110713-049"_s
        << u"error"_s;
    QTest::newRow("period at the start")
        << u"20110713-049"_s + Balls << u"20110713-049"_s << u"error"_s;
    // Nine characters again, so the distance still holds, but only three of them are digits.
    QTest::newRow("markup where the result stands")
        << head + row(u"<td>8,3,1"_s, 61, u"20110713-049"_s, Balls) << u"20110713-049"_s
        << u"error"_s;
    QTest::newRow("four digits") << head + row(u"8,3,1,5,,"_s, 61, u"20110713-049"_s, Balls)
                                 << u"20110713-049"_s << u"error"_s;
    // The result starts one character late: 61 back from the period is the last blank of head. A
    // shifted layout has to give an error, not a wrong draw.
    QTest::newRow("result 60 back") << head + row(u"8,3,1,5,6"_s, 60, u"20110713-049"_s, Balls)
                                    << u"20110713-049"_s << u"error"_s;
}

void ResultsPageTest::drawBefore()
{
    QFETCH(QString, page);
    QFETCH(QString, period);
    QFETCH(QString, draw);
    const auto result = ResultsPage::drawBefore(page, Period::ofForm(period));
    // Three outcomes are kept apart: an error with a message, success without a draw when the
    // period is not on the page, and success with one.
    if (draw == u"error") {
        QVERIFY(!result);
        QVERIFY(!result.error().isEmpty());
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->has_value(), !draw.isEmpty());
    if (result->has_value())
        QCOMPARE((*result)->period + u'=' + (*result)->digits, draw);
}

void ResultsPageTest::drawBeforeCountsDecodedCharacters()
{
    // Four Chinese characters are eight bytes in GBK but four characters of the decoded page.
    const QString text = u"<p>开奖结果</p>"_s +
                         row(u"8,3,1,5,6"_s, 61, u"20110713-049"_s, u"</td><td>开奖号</td>"_s);
    // The period starts at character 72 of the text but at byte 76 of its GBK form, counting from
    // 0. An index taken from the bytes and used on the characters would land four places too far.
    const QString page = TextCodec::fromGbk(TextCodec::toGbk(text));
    const auto result = ResultsPage::drawBefore(page, Period::ofForm(u"20110713-049"_s));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QVERIFY(result->has_value());
    QCOMPARE((*result)->digits, u"83156"_s);
}

void ResultsPageTest::importNext_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<ImportStatus>("status");
    QTest::addColumn<QString>("draw");
    // Several rows share this page and differ in lastStored. With 045 stored the period sought is
    // 046, which is there; with 046 stored it is 047, which is not.
    const QString page = u"<table><tr><td>20110713-046"_s + Balls + u"</tr></table>"_s;
    QTest::newRow("worked example")
        << page << u"20110713-045"_s << ImportStatus::Found << u"20110713-046=83156"_s;
    QTest::newRow("same page again")
        << page << u"20110713-046"_s << ImportStatus::NoData << QString();
    QTest::newRow("118 looks for 119") << u"20110713-119"_s + Balls << u"20110713-118"_s
                                       << ImportStatus::Found << u"20110713-119=83156"_s;
    // The page does carry 120, yet the answer after 119 is EndOfDay: 119 is the last number that
    // is looked for.
    QTest::newRow("119 ends the day")
        << u"20110713-120"_s + Balls << u"20110713-119"_s << ImportStatus::EndOfDay << QString();
    QTest::newRow("120 ends the day")
        << page << u"20110713-120"_s << ImportStatus::EndOfDay << QString();
    QTest::newRow("nothing stored yet")
        << page << QString() << ImportStatus::NoReference << QString();
    // Without its dash the stored value gives no next period, which counts as NoData; only an
    // empty value gives NoReference.
    QTest::newRow("last stored not a period")
        << page << u"20110713045"_s << ImportStatus::NoData << QString();
    QTest::newRow("empty page") << QString() << u"20110713-045"_s << ImportStatus::NoData
                                << QString();
    // Counted from the end of the period, 175 dashes and five digits end at character 180, the
    // last that still counts. One dash more, in the next row, puts the 6 at 181 and leaves four
    // digits in reach.
    QTest::newRow("fifth digit is character 180")
        << u"20110713-046"_s + QString(175, u'-') + u"83156"_s << u"20110713-045"_s
        << ImportStatus::Found << u"20110713-046=83156"_s;
    QTest::newRow("fifth digit is character 181")
        << u"20110713-046"_s + QString(176, u'-') + u"83156"_s << u"20110713-045"_s
        << ImportStatus::NoData << QString();
    QTest::newRow("four digits, page ends")
        << u"20110713-046<td>8,3,1,5"_s << u"20110713-045"_s << ImportStatus::NoData << QString();
    // Digits are taken wherever they stand after the period, tags included: the 10 of the width
    // comes first, then 8, 3 and 1, which makes 10831.
    QTest::newRow("digits in markup are taken")
        << u"20110713-046<td width=\"10\">8,3,1,5,6"_s << u"20110713-045"_s << ImportStatus::Found
        << u"20110713-046=10831"_s;
    QTest::newRow("first occurrence")
        << u"20110713-046 1,1,1,1,1 20110713-046 2,2,2,2,2"_s << u"20110713-045"_s
        << ImportStatus::Found << u"20110713-046=11111"_s;
    // The date is held against the day passed to importNext, 13 July 2011. 14 July passes, 15 July
    // and the year 2099 do not, although the page has the very draw that follows the last stored
    // one.
    QTest::newRow("after a far-future draw stored before")
        << u"20991231-101"_s + Balls << u"20991231-100"_s << ImportStatus::AfterTomorrow
        << QString();
    QTest::newRow("tomorrow is allowed") << u"20110714-002"_s + Balls << u"20110714-001"_s
                                         << ImportStatus::Found << u"20110714-002=83156"_s;
    QTest::newRow("the day after tomorrow is not") << u"20110715-002"_s + Balls << u"20110715-001"_s
                                                   << ImportStatus::AfterTomorrow << QString();
}

void ResultsPageTest::importNext()
{
    QFETCH(QString, page);
    QFETCH(QString, lastStored);
    QFETCH(ImportStatus, status);
    QFETCH(QString, draw);
    // The current day is passed in rather than read from the clock, which keeps the tomorrow rows
    // true whenever the test runs.
    const ResultsPage::Import result =
        ResultsPage::importNext(page, lastStored, QDate(2011, 7, 13));
    QCOMPARE(result.status, status);
    // The other rows leave their draw cell empty, and it is not compared for them.
    if (status == ImportStatus::Found)
        QCOMPARE(result.draw.period + u'=' + result.draw.digits, draw);
}

void ResultsPageTest::bodyOf_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("body");
    // The period in the title goes with the head, so a later search cannot take it for the one in
    // the table.
    QTest::newRow("body")
        << u"<html><head><title>20110713-046</title></head><body>x</body></html>"_s << u"x"_s;
    QTest::newRow("attributes, capitals")
        << u"<HTML><BODY class=\"a\">\r\ny\r\n</BODY>"_s << u"\r\ny\r\n"_s;
    // Without a closing tag the body runs to the end of the text, and without an opening one the
    // whole text comes back, so a cut-off or bare page can still be searched.
    QTest::newRow("unclosed") << u"<body>z"_s << u"z"_s;
    QTest::newRow("no body") << u"20110713-046 8,3,1,5,6"_s << u"20110713-046 8,3,1,5,6"_s;
}

void ResultsPageTest::bodyOf()
{
    QFETCH(QString, html);
    QFETCH(QString, body);
    QCOMPARE(ResultsPage::bodyOf(html), body);
}

// No window is needed, so this main creates a QCoreApplication. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ResultsPageTest)
#include "tst_resultspage.moc"
