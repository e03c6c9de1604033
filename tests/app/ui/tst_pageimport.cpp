/*
 * Loads results pages over HTTP and checks what each load stores and what Label5 tells afterwards.
 * Every test builds its own OnlineFixture with server, controller, widgets and database, so no
 * stored draw passes from one test to the next. The usual path is next() to extend the stream of
 * draws, servePage() or servePageBytes() to offer a page, load() to run one load, and stored() to
 * read the rows back from a given id. A true load() says only that the load ended: loads that fail
 * return true as well.
 */
#include "tests/app/ui/OnlineFixture.h"
#include "tests/common/HostileServer.h"

#include "support/TextCodec.h"

using namespace Qt::StringLiterals;

class PageImportTest : public QObject
{
    Q_OBJECT
private slots:
    void oneDrawPerLoad();
    void status_data();
    void status();
    void failedLoadFindsNothing();
    void hostileServers_data();
    void hostileServers();
    void hostilePageIsShownAsBoundedText_data();
    void hostilePageIsShownAsBoundedText();
    void emptyTableWaits();
    void notConfigured();
    void reloadWhileWaitingIsIgnored();
    void timer1ReloadsOnceHandedOver();
};

// A page listing 046 to 050 while 045 is stored: five loads store them one by one, in order.
void PageImportTest::oneDrawPerLoad()
{
    OnlineFixture f;
    const QList<Draw> fresh = f.next(5);
    f.servePage(f.stream.draws());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(f.load());
        QCOMPARE(f.Label5.text(), u"更新完毕"_s);
        // After the pass with i = 2 the rows from id 46 on are 046, 047 and 048: none skipped,
        // none stored twice.
        QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh.mid(0, i + 1)));
    }
    QCOMPARE(f.storedSignals, 5);
    QVERIFY(f.web1.toPlainText().contains(fresh.last().period));

    // The sixth load meets the same page with 050 stored, so it changes the label only and sends
    // no signal.
    QVERIFY(f.load());
    QCOMPARE(f.Label5.text(), u"无数据更新！"_s);
    QCOMPARE(f.stored(46).size(), 5);
    QCOMPARE(f.storedSignals, 5);
}

void PageImportTest::status_data()
{
    QTest::addColumn<QString>("lastStored");
    QTest::addColumn<QByteArray>("page"); // "" serves the stream with two more draws
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("storedCount");
    // After 045 the load looks for 046; the digits stand in separate cells with commas between
    // them and are joined to 83156.
    QTest::newRow("worked example")
        << u"20110713-045"_s
        << TextCodec::toGbk(u"<html><body><table><tr><td>20110713-046</td><td>8</td>,<td>3</td>,"
                            u"<td>1</td>,<td>5</td>,<td>6</td></tr></table></body></html>"_s)
        << u"更新完毕"_s << 1;
    // 119 is the last draw a load takes in a day: with 118 stored it is still added, with 119 or
    // 120 stored nothing is, although the page lists two more draws.
    QTest::newRow("118 takes 119") << u"20110713-118"_s << QByteArray() << u"更新完毕"_s << 1;
    QTest::newRow("119 ends the day")
        << u"20110713-119"_s << QByteArray() << u"本日投注已结束！"_s << 0;
    QTest::newRow("120 ends the day")
        << u"20110713-120"_s << QByteArray() << u"本日投注已结束！"_s << 0;
    QTest::newRow("four digits in the window")
        << u"20110713-045"_s << QByteArray("<body>20110713-046<td>8,3,1,5</td>")
        << u"无数据更新！"_s << 0;
    // The 180 blanks push even the first digit out of the stretch after the period that is
    // searched for digits.
    QTest::newRow("digits past 180 characters")
        << u"20110713-045"_s << "<body>20110713-046" + QByteArray(180, ' ') + "8,3,1,5,6"
        << u"无数据更新！"_s << 0;
    QTest::newRow("period only in the head")
        << u"20110713-045"_s << QByteArray("<head><title>20110713-046 83156</title></head><body>")
        << u"无数据更新！"_s << 0;
}

void PageImportTest::status()
{
    QFETCH(QString, lastStored);
    QFETCH(QByteArray, page);
    QFETCH(QString, label);
    QFETCH(int, storedCount);
    OnlineFixture f(lastStored);
    // New rows are numbered on from the count, which differs with lastStored: 45 stored draws make
    // the next id 46.
    const qint64 before = *f.db().countDraws();
    const QList<Draw> fresh = f.next(2);
    if (page.isEmpty())
        f.servePage(f.stream.draws());
    else
        f.servePageBytes(page);

    QVERIFY(f.load());

    QCOMPARE(f.Label5.text(), label);
    const QStringList stored = f.stored(before + 1);
    // The size is compared first: a mismatch leaves the function here, so first() below is not
    // called on an empty list.
    QCOMPARE(stored.size(), storedCount);
    if (QTest::currentDataTag() == QByteArray("worked example"))
        QCOMPARE(stored.first(), u"46:20110713-046=83156"_s);
    else if (storedCount)
        QCOMPARE(stored, OnlineFixture::rows(before + 1, fresh.mid(0, 1)));
}

void PageImportTest::failedLoadFindsNothing()
{
    OnlineFixture f;
    f.next(1);
    // The body lists a new draw; the status 500 alone must keep it from being stored.
    f.servePageBytes(ResultsSite::resultsPage(f.stream.draws()), 500);

    QVERIFY(f.load());

    QCOMPARE(f.Label5.text(), u"无数据更新！"_s);
    QCOMPARE(f.stored(46), QStringList());
    QCOMPARE(f.seam().texts(), QStringList());
}

void PageImportTest::hostileServers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("drips a byte at a time") << 0 << u"请求在 1 秒内没有完成"_s;
    QTest::newRow("floods, not announced") << 1 << u"应答超过 4 MB，已放弃"_s;
    QTest::newRow("a page past the cap") << 2 << u"应答超过 4 MB，已放弃"_s;
}

// Each load ends, at the time-out or the size cap, with "无数据更新！" and the reason in the
// label's tip; the next load works again.
void PageImportTest::hostileServers()
{
    QFETCH(int, kind);
    QFETCH(QString, why);
    OnlineFixture f;
    QVERIFY(Settings(f.home.path()).setValue(u"TimeoutSeconds"_s, u"1"_s));
    // Kind 2 builds this server too but does not use it: its oversized page comes from the
    // fixture's own server.
    HostileServer hostile(kind == 0 ? HostileServer::Mode::Drip : HostileServer::Mode::Flood,
                          qint64(64) * 1024 * 1024);
    // Without an announced length the cap has to act on the bytes as they arrive.
    hostile.announceLength = false;
    const QList<Draw> fresh = f.next(1);
    const QByteArray page = ResultsSite::resultsPage(f.stream.draws());
    // The valid page comes first and the blanks take the whole past 4 MB, so its draw must not be
    // stored from the part already received.
    if (kind == 2)
        f.servePageBytes(page + QByteArray(4 * 1024 * 1024, ' '));
    else
        QVERIFY(f.configure(f.server.baseUrl(), hostile.baseUrl()));

    QVERIFY(f.load());

    QCOMPARE(f.Label5.text(), u"无数据更新！"_s);
    QCOMPARE(f.Label5.toolTip(), why);
    QCOMPARE(f.stored(46), QStringList());

    QVERIFY(f.configure(f.server.baseUrl(), f.server.baseUrl()));
    f.servePageBytes(page);
    QVERIFY(f.load());
    QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh));
}

void PageImportTest::hostilePageIsShownAsBoundedText_data()
{
    QTest::addColumn<QByteArray>("before"); // put before the page's rows
    QTest::newRow("1 MB without a line break") << QByteArray(1024 * 1024, 'x');
    QTest::newRow("tables nested 40 deep") << QByteArray("<table><tr><td>").repeated(40);
}

// Laid out, either page would keep the window busy for minutes. The draw is taken from the page
// text all the same.
void PageImportTest::hostilePageIsShownAsBoundedText()
{
    QFETCH(QByteArray, before);
    OnlineFixture f;
    const QList<Draw> fresh = f.next(1);
    QByteArray page = ResultsSite::resultsPage(f.stream.draws());
    // The page's own line breaks go, so that they do not break up the long text.
    page.replace("\r\n", "");
    page.insert(page.indexOf("<table"), before);
    f.servePageBytes(page);
    f.web1.resize(97, 49); // its size in the window
    f.web1.show();

    QVERIFY(f.load());

    QCOMPARE(f.Label5.text(), u"更新完毕"_s);
    QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh));
    QVERIFY(f.web1.toPlainText().size() <= 32 * 1024);
    QVERIFY(!f.web1.toPlainText().contains(u"<td"_s));
}

void PageImportTest::emptyTableWaits()
{
    // Braces are needed: with parentheses this line would declare a function. The null period
    // leaves the table empty.
    OnlineFixture f{QString()};
    f.servePage(f.next(3));
    // A text no load has written here, so that an untouched label can be told from a rewritten
    // one.
    f.Label5.setText(u"无更新"_s);

    QVERIFY(f.load());

    QCOMPARE(f.Label5.text(), u"无更新"_s);
    QCOMPARE(*f.db().countDraws(), 0);
}

void PageImportTest::notConfigured()
{
    OnlineFixture f;
    // Two blanks count as no address. The first address stays valid, so the message concerns the
    // page alone.
    QVERIFY(f.configure(f.server.baseUrl(), u"  "_s));

    QVERIFY(f.load());

    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.Label5.text(), u"未设置开奖网页网址"_s);
    QVERIFY(f.Label5.toolTip().contains(u"ResultsSite"_s));

    QVERIFY(f.configure(f.server.baseUrl(), u"file:///etc"_s));
    QVERIFY(f.load());
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.Label5.text(), u"开奖网页网址有误"_s);
}

void PageImportTest::reloadWhileWaitingIsIgnored()
{
    OnlineFixture f;
    f.next(2);
    f.servePage(f.stream.draws());
    QSignalSpy done(f.controller.get(), &OnlineController::pageFinished);
    f.controller->reloadPage();
    QVERIFY(f.controller->pagePending());
    f.controller->reloadPage();
    QVERIFY(done.wait(15000));
    // Gives a wrongly started second load time to end and show up as a second signal.
    QTest::qWait(50);

    QCOMPARE(done.size(), 1);
    QCOMPARE(f.server.requestCount(OnlineFixture::PagePath), 1);
    QCOMPARE(f.stored(46).size(), 1);
}

void PageImportTest::timer1ReloadsOnceHandedOver()
{
    OnlineFixture f;
    // The list is served before next(2) and so holds no new draw, while the page built afterwards
    // holds two.
    f.serveList(f.stream.draws());
    f.next(2);
    f.servePage(f.stream.draws());
    f.Timer1.setInterval(100);
    QVERIFY(f.poll()); // nothing newer in the list: hands over
    QVERIFY(f.Timer1.isActive());

    // One load stores one draw, so two rows prove that Timer1 has reloaded the page at least
    // twice.
    QTRY_COMPARE_WITH_TIMEOUT(f.stored(46).size(), 2, 15000);
}

QTEST_MAIN(PageImportTest)
#include "tst_pageimport.moc"
