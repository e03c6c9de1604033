/*
 * Checks how PageText::of reduces HTML to plain text under a limit of characters. Each data row
 * gives the markup, the limit and the exact text expected, and one test body compares them. The
 * rows cover gaps between cells, line ends, entities, unfinished tags and very large input.
 */
#include "app/core/PageText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The text of a page as the main window's browsers show it.
class PageTextTest : public QObject
{
    Q_OBJECT
private slots:
    void textOfPage_data();
    void textOfPage();
};

void PageTextTest::textOfPage_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("text");
    QTest::newRow("a results page row")
        << u"<tr><td class=\"haoma\">8,3,1,5,6</td><td class=\"time\">10:00开奖</td>"
           u"<td class=\"qihao\">20110713-046</td></tr>"_s
        << 1000 << u"8,3,1,5,6 10:00开奖 20110713-046"_s;
    QTest::newRow("blocks end lines")
        << u"<html><head><title>开奖</title></head><body><h2>最近</h2><p>a</p>b<br>c</body>"_s
        << 1000 << u"开奖\n最近\na\nb\nc"_s;
    QTest::newRow("inline tags leave no gap") << u"ab<b>c</b>d"_s << 1000 << u"abcd"_s;
    QTest::newRow("blanks run together") << u"  a \r\n\t b  "_s << 1000 << u"a b"_s;
    // The a<b inside the script must not be taken for a tag, and the element names match in upper
    // case too.
    QTest::newRow("scripts and styles left out")
        << u"<style>td{color:red}</style><SCRIPT>if (a<b) go()</SCRIPT>text<script/>"_s << 1000
        << u"text"_s;
    // Entity names are read in either case. &copy; is not decoded and stays as written.
    QTest::newRow("entities") << u"a&nbsp;&amp;&LT;b&gt;&quot;&#39;&copy;"_s << 1000
                              << u"a &<b>\"'&copy;"_s;
    QTest::newRow("a tag left open") << u"a<td class="_s << 1000 << u"a"_s;
    QTest::newRow("bounded") << QString(100000, u'x') << 10 << QString(10, u'x');
    // The limit counts text, not markup: 50000 tags come first, and four characters still follow.
    QTest::newRow("bounded, text after tags")
        << u"<p>"_s.repeated(50000) + u"0123456789"_s << 4 << u"0123"_s;
    QTest::newRow("tables nested deep")
        << u"<table><tr><td>"_s.repeated(5000) + u"x"_s << 1000 << u"x"_s;
}

void PageTextTest::textOfPage()
{
    QFETCH(QString, html);
    QFETCH(int, maxChars);
    QFETCH(QString, text);
    QCOMPARE(PageText::of(html, maxChars), text);
}

QTEST_GUILESS_MAIN(PageTextTest)
#include "tst_pagetext.moc"
