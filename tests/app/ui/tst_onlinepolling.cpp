#include "OnlineFixture.h"

namespace {

const QString Failed = u"开奖数据更新有误，请临时使用【手动更新】功能更新开奖数据"_s;
const QString Question = u"是否更新本地奖号数据库?"_s;
const QString Stored = u"本地奖号数据库更新完毕"_s;
const QString NoNews = u"无数据更新"_s;

} // namespace

class OnlinePollingTest : public QObject
{
    Q_OBJECT
private slots:
    void catchUp_data();
    void catchUp();
    void nothingNewerHandsOver();
    void endOfDayKeepsPolling();
    void nextDayHandsOver();
    void pageNotListingTheNextDraw();
    void emptyTableTakesTheWholeList();
    void malformed_data();
    void malformed();
    void refusedConnection();
    void notConfigured();
    void ticksWhileWaitingAreIgnored();
    void pageImportDuringTheQuestion();
    void timer2DrivesThePolling();
};

void OnlinePollingTest::catchUp_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The worked example: last stored 045, the list has 046 to 048, the page also has 049.
void OnlinePollingTest::catchUp()
{
    QFETCH(bool, answer);
    OnlineFixture f;
    const QList<Draw> before = f.stream.draws();
    const QList<Draw> fresh = f.next(4);
    f.serveList(before + fresh.mid(0, 3));
    f.servePage(before + fresh);
    f.seam().setNextAnswer(answer);
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.controller->fg1(), fresh.mid(0, 3));
    QVERIFY(f.controller->handedOver());
    QVERIFY(f.Timer1.isActive());
    QVERIFY(!f.Timer2.isActive());
    if (answer) {
        QCOMPARE(f.seam().texts(), (QStringList{Question, Stored}));
        QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh));
        QCOMPARE(f.pbar.value(), 4);
        QCOMPARE(f.pbar.maximum(), 4);
        QCOMPARE(f.resetfgCalls, 1);
    } else {
        QCOMPARE(f.seam().texts(), QStringList{Question});
        QCOMPARE(f.stored(46), QStringList());
        QCOMPARE(f.resetfgCalls, 0);
    }
    QCOMPARE(f.seam().shown().first().withCancel, true);
    QCOMPARE(f.seam().shown().first().icon, MessageSeam::Icon::None);
}

void OnlinePollingTest::nothingNewerHandsOver()
{
    OnlineFixture f;
    f.Timer1.setInterval(45000); // as the load procedure set it from xdt.txt
    const QList<Draw> before = f.stream.draws();
    f.serveList(before);
    f.servePage(before + f.next(1));
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{NoNews});
    QCOMPARE(f.seam().shown().first().icon, MessageSeam::Icon::Information);
    QCOMPARE(f.stored(46), QStringList()); // the page's draw is left to the page import
    QVERIFY(f.controller->handedOver());
    QVERIFY(f.Timer1.isActive() && !f.Timer2.isActive());
    QCOMPARE(f.Timer1.interval(), 45000);
}

void OnlinePollingTest::endOfDayKeepsPolling()
{
    OnlineFixture f(u"20110713-119"_s);
    f.serveList(f.stream.draws());
    f.servePage(f.stream.draws());
    f.controller->armPolling();

    QVERIFY(f.poll());
    QCOMPARE(f.seam().texts(), QStringList{NoNews});
    QVERIFY(f.Timer2.isActive());
    QVERIFY(!f.controller->handedOver());
    QCOMPARE(f.server.requestCount(OnlineFixture::PagePath), 0);

    // The list shows 120: offered and stored, and the polling stops without handing over.
    f.seam().clear();
    const QList<Draw> last = f.next(1);
    f.serveList(f.stream.draws());
    QVERIFY(f.poll());
    QCOMPARE(f.seam().texts(), (QStringList{Question, Stored}));
    QCOMPARE(f.stored(120), OnlineFixture::rows(120, last));
    QVERIFY(!f.Timer2.isActive());
    QVERIFY(!f.Timer1.isActive());
    QVERIFY(!f.controller->handedOver());
    QCOMPARE(f.server.requestCount(OnlineFixture::PagePath), 0);
}

void OnlinePollingTest::nextDayHandsOver()
{
    OnlineFixture f(u"20110713-120"_s);
    const QList<Draw> before = f.stream.draws();
    const QList<Draw> fresh = f.next(3); // 20110714-001 to -003
    QCOMPARE(fresh.last().period, u"20110714-003"_s);
    f.serveList(before + fresh.mid(0, 2));
    f.servePage(before + fresh);

    QVERIFY(f.poll());

    QCOMPARE(f.stored(121), OnlineFixture::rows(121, fresh));
    QVERIFY(f.controller->handedOver());
}

void OnlinePollingTest::pageNotListingTheNextDraw()
{
    OnlineFixture f;
    const QList<Draw> before = f.stream.draws();
    const QList<Draw> fresh = f.next(2);
    f.serveList(before + fresh);
    f.servePage(before);

    QVERIFY(f.poll());

    QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh));
    QVERIFY(f.controller->handedOver());
}

void OnlinePollingTest::emptyTableTakesTheWholeList()
{
    OnlineFixture f{QString()};
    const QList<Draw> fresh = f.next(4);
    f.serveList(fresh.mid(0, 3));
    f.servePage(fresh);

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), (QStringList{Question, Stored}));
    QCOMPARE(f.stored(), OnlineFixture::rows(1, fresh));
    QVERIFY(f.controller->handedOver());
}

void OnlinePollingTest::malformed_data()
{
    QTest::addColumn<QByteArray>("list"); // "" serves the stream's list
    QTest::addColumn<int>("listStatus");
    QTest::addColumn<QByteArray>("page"); // "" serves the stream's page
    QTest::addColumn<int>("pageStatus");
    const QByteArray tail = "\r\n4\t110713045\t9,9,9,9,9\r\n5\t110713044\t1,1,1,1,1";
    QTest::newRow("missing third field")
        << "1\t110713047\t1,2,3,4,5\r\n2\t110713046" + tail << 200 << QByteArray() << 200;
    QTest::newRow("short line") << "1\t110713047\t1,2,3,4,5\r\n2" + tail << 200 << QByteArray()
                                << 200;
    QTest::newRow("period that is not a period")
        << "1\t110713047\t1,2,3,4,5\r\n2\t110713X46\t1,2,3,4,5" + tail << 200 << QByteArray()
        << 200;
    QTest::newRow("non-digits in the result")
        << "1\t110713047\t1,2,3,4,5\r\n2\t110713046\t1,2,?,4,5" + tail << 200 << QByteArray()
        << 200;
    QTest::newRow("draw list error status") << QByteArray() << 500 << QByteArray() << 200;
    QTest::newRow("results page error status") << QByteArray() << 200 << QByteArray() << 404;
    QTest::newRow("page result not digits")
        << QByteArray() << 200
        << QByteArray(70, ' ') + "x,y,z,1,2" + QByteArray(52, '-') + "20110713-048<td>1</td>"
        << 200;
    QTest::newRow("page period too near the start")
        << QByteArray() << 200 << QByteArray("<p>20110713-048 1,2,3,4,5</p>") << 200;
}

// Nothing is stored, the tick ends with the failure message and the grid is not rebuilt.
void OnlinePollingTest::malformed()
{
    QFETCH(QByteArray, list);
    QFETCH(int, listStatus);
    QFETCH(QByteArray, page);
    QFETCH(int, pageStatus);
    OnlineFixture f;
    f.next(3);
    const QList<Draw> all = f.stream.draws();
    f.serveListText(list.isEmpty() ? ResultsSite::drawListText(all.mid(0, 47)) : list, listStatus);
    f.servePageBytes(page.isEmpty() ? ResultsSite::resultsPage(all) : page, pageStatus);

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{Failed});
    QCOMPARE(f.stored(46), QStringList());
    QCOMPARE(f.resetfgCalls, 0);
}

void OnlinePollingTest::refusedConnection()
{
    OnlineFixture f;
    QString closed;
    {
        HttpServer gone;
        QVERIFY(gone.listen());
        closed = gone.baseUrl();
    }
    f.configure(closed, closed);

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{Failed});
    QVERIFY(!f.controller->handedOver());
}

void OnlinePollingTest::notConfigured()
{
    OnlineFixture f;
    f.configure(QString(), f.server.baseUrl());
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.seam().texts(), QStringList());
    QCOMPARE(f.Label5.text(), u"未设置开奖列表网址"_s);
    QVERIFY(f.Label5.toolTip().contains(u"DrawListSite"_s));
    // The page refresh follows the draws alone.
    QVERIFY(f.controller->handedOver());
    QVERIFY(!f.Timer2.isActive());
}

void OnlinePollingTest::ticksWhileWaitingAreIgnored()
{
    OnlineFixture f;
    f.next(3);
    const QList<Draw> all = f.stream.draws();
    f.serveList(all);
    f.servePage(all);

    QSignalSpy done(f.controller.get(), &OnlineController::pollFinished);
    f.controller->pollTick();
    QVERIFY(f.controller->pollPending());
    f.controller->pollTick();
    f.controller->pollTick();
    QVERIFY(done.wait(15000));
    QTest::qWait(50);

    QCOMPARE(done.size(), 1);
    QCOMPARE(f.server.requestCount(OnlineFixture::ListPath), 1);
    QCOMPARE(f.seam().texts(), (QStringList{Question, Stored}));
    QCOMPARE(f.stored(46).size(), 3);
}

// While the polling asks, the page refresh stores the next draw; the polling's batch then
// stores only what is still missing, in draw order.
void OnlinePollingTest::pageImportDuringTheQuestion()
{
    struct ReloadingSeam : ScriptedMessageSeam
    {
        OnlineFixture *f = nullptr;
        bool loaded = true;
        bool confirm(Icon icon, const QString &text) override
        {
            loaded = f->load() && f->load();
            f->controller->pollTick(); // a tick of Timer2 while its own question is shown
            return ScriptedMessageSeam::confirm(icon, text);
        }
    };
    auto *seam = new ReloadingSeam;
    OnlineFixture f(u"20110713-045"_s, seam);
    seam->f = &f;
    const QList<Draw> before = f.stream.draws();
    const QList<Draw> fresh = f.next(4);
    f.serveList(before + fresh.mid(0, 3));
    f.servePage(before + fresh);

    QVERIFY(f.poll());

    QVERIFY(seam->loaded);
    QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh));
    QCOMPARE(f.server.requestCount(OnlineFixture::ListPath), 1);
    QCOMPARE(f.resetfgCalls, 3); // two page imports, one batch
}

void OnlinePollingTest::timer2DrivesThePolling()
{
    OnlineFixture f;
    f.next(1);
    const QList<Draw> all = f.stream.draws();
    f.serveList(all);
    f.servePage(all);
    QSignalSpy done(f.controller.get(), &OnlineController::pollFinished);
    f.controller->armPolling();
    QVERIFY(f.Timer2.isActive());
    QCOMPARE(f.Timer2.interval(), 2000);

    QVERIFY(done.wait(15000));

    QCOMPARE(f.stored(46).size(), 1);
    // Once handed over, a new load procedure leaves the polling off.
    f.controller->armPolling();
    QVERIFY(!f.Timer2.isActive());
}

QTEST_MAIN(OnlinePollingTest)
#include "tst_onlinepolling.moc"
