#include "storage/SqliteConnection.h"
#include "tests/app/ui/OnlineFixture.h"
#include "tests/common/HostileServer.h"

#include <QDir>

using namespace Qt::StringLiterals;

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
    void unusablePage_data();
    void unusablePage();
    void unusablePageAndNothingNewer();
    void refusedConnection();
    void failedStepStillFollowsTheDraws();
    void notConfigured();
    void ticksWhileWaitingAreIgnored();
    void pageImportDuringTheQuestion();
    void timer2DrivesThePolling();
    void listBehindIsANote();
    void dayAwayCatchesUp();
    void storeFailureSaysWhatAndWhere();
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
        QCOMPARE(f.storedSignals, 1);
    } else {
        QCOMPARE(f.seam().texts(), QStringList{Question});
        QCOMPARE(f.stored(46), QStringList());
        QCOMPARE(f.storedSignals, 0);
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
    QTest::addColumn<QString>("status"); // Label5
    const QByteArray tail = "\r\n4\t110713045\t9,9,9,9,9\r\n5\t110713044\t1,1,1,1,1";
    const QString unreadable = u"开奖列表读取失败"_s;
    const QString malformed = u"开奖列表内容有误"_s;
    // Which lists are refused is tst_drawlist's and tst_polling's tables; here one of each path.
    QTest::newRow("non-digits in the result")
        << "1\t110713047\t1,2,3,4,5\r\n2\t110713046\t1,2,?,4,5" + tail << 200 << malformed;
    QTest::newRow("draw list error status") << QByteArray() << 500 << unreadable;
}

// Nothing is stored, the tick ends with the failure message and the grid is not rebuilt; the
// status label says what went wrong, and the page refresh still takes over.
void OnlinePollingTest::malformed()
{
    QFETCH(QByteArray, list);
    QFETCH(int, listStatus);
    QFETCH(QString, status);
    OnlineFixture f;
    f.next(3);
    const QList<Draw> all = f.stream.draws();
    f.serveListText(list.isEmpty() ? ResultsSite::drawListText(all.mid(0, 47)) : list, listStatus);
    f.servePage(all);
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{Failed});
    QCOMPARE(f.stored(46), QStringList());
    QCOMPARE(f.storedSignals, 0);
    QCOMPARE(f.Label5.text(), status);
    QVERIFY(!f.Label5.toolTip().isEmpty());
    QVERIFY(f.controller->handedOver());
    QVERIFY(f.Timer1.isActive() && !f.Timer2.isActive());
    QCOMPARE(f.server.requestCount(OnlineFixture::PagePath), 0);
}

// The results page is often the faster source: a list behind the stored draws is the usual
// state, not a failure.
void OnlinePollingTest::listBehindIsANote()
{
    OnlineFixture f;
    const QList<Draw> before = f.stream.draws();
    f.serveList(before.mid(0, before.size() - 1)); // up to 044, as stored
    f.servePage(before);
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{NoNews});
    QCOMPARE(f.stored(46), QStringList());
    QCOMPARE(f.Label5.text(), u"开奖列表尚未更新"_s);
    QCOMPARE(f.Label5.toolTip(),
             u"开奖列表最新一期为 20110713-044，早于本地最新一期 20110713-045，暂无新开奖"_s);
    QVERIFY(f.controller->handedOver());
}

// More draws missing than the list holds: its newer draws are stored all the same, the missing
// ones are said and handed to the missing-draw notice, and the page follows from the newest.
void OnlinePollingTest::dayAwayCatchesUp()
{
    OnlineFixture f;
    const QList<Draw> before = f.stream.draws();
    const QList<Draw> fresh = f.next(10); // 046 to 055
    f.serveList(fresh.mid(6, 3));         // 052 to 054
    f.servePage(before + fresh);
    QSignalSpy missing(f.controller.get(), &OnlineController::missingDraws);
    f.controller->armPolling();

    QVERIFY(f.poll());

    const QString note = u"开奖列表已不含本地最新一期 20110713-045，其后的 6 期（20110713-046 至 "
                         u"20110713-051）无法从开奖列表取得"_s;
    QCOMPARE(f.seam().texts(), (QStringList{Question, Stored + u"\r\n\r\n"_s + note}));
    QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh.mid(6, 4)));
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing.first().first().toStringList(),
             (QStringList{u"20110713-046"_s, u"20110713-047"_s, u"20110713-048"_s,
                          u"20110713-049"_s, u"20110713-050"_s, u"20110713-051"_s}));
    QVERIFY(f.controller->handedOver());
}

// Typing the draws in would fail alike, so the message names the file and the reason instead of
// pointing to the manual entry.
void OnlinePollingTest::storeFailureSaysWhatAndWhere()
{
    OnlineFixture f;
    {
        SqliteConnection c(f.db().path());
        QVERIFY(c.exec("create trigger t before insert on db "
                       "begin select raise(abort, 'attempt to write a readonly database'); end"));
    }
    const QList<Draw> before = f.stream.draws();
    f.serveList(before + f.next(2));
    f.servePage(f.stream.draws());
    f.seam().setNextAnswer(true);
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts().size(), 2);
    QCOMPARE(f.seam().texts().first(), Question);
    const QString expected =
        u"开奖数据没有保存：无法写入数据库 %1：attempt to write a readonly database"_s.arg(
            QDir::toNativeSeparators(f.db().path()));
    QVERIFY2(f.seam().texts().last().startsWith(expected), qPrintable(f.seam().texts().last()));
    QCOMPARE(f.seam().shown().last().icon, MessageSeam::Icon::Critical);
    QCOMPARE(f.Label5.text(), u"奖号保存失败"_s);
    QCOMPARE(f.stored(46), QStringList());
}

void OnlinePollingTest::unusablePage_data()
{
    QTest::addColumn<QByteArray>("page"); // "drip": a server that drips
    QTest::addColumn<int>("pageStatus");
    QTest::addColumn<QString>("status"); // Label5
    const QString unreadable = u"开奖网页读取失败"_s;
    const QString malformed = u"开奖网页内容有误"_s;
    QTest::newRow("error status") << QByteArray() << 404 << unreadable;
    QTest::newRow("drips a byte at a time") << QByteArray("drip") << 200 << unreadable;
    // Which pages are refused is tst_resultspage's table.
    QTest::newRow("result not digits")
        << QByteArray(70, ' ') + "x,y,z,1,2" + QByteArray(52, '-') + "20110713-049<td>1</td>" << 200
        << malformed;
}

// A page that cannot be used costs only its one draw: the list's draws are offered and stored,
// and the page refresh takes over.
void OnlinePollingTest::unusablePage()
{
    QFETCH(QByteArray, page);
    QFETCH(int, pageStatus);
    QFETCH(QString, status);
    OnlineFixture f;
    HostileServer drip(HostileServer::Mode::Drip);
    QVERIFY(Settings(f.home.path()).setValue(u"TimeoutSeconds"_s, u"1"_s));
    if (page == "drip")
        QVERIFY(f.configure(f.server.baseUrl(), drip.baseUrl()));
    const QList<Draw> before = f.stream.draws();
    const QList<Draw> fresh = f.next(4);
    f.serveList(before + fresh.mid(0, 3));
    f.servePageBytes(page.isEmpty() ? ResultsSite::resultsPage(before + fresh) : page, pageStatus);

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), (QStringList{Question, Stored}));
    QCOMPARE(f.stored(46), OnlineFixture::rows(46, fresh.mid(0, 3)));
    QCOMPARE(f.storedSignals, 1);
    QCOMPARE(f.Label5.text(), status);
    QVERIFY(f.controller->handedOver());
    QVERIFY(f.Timer1.isActive() && !f.Timer2.isActive());
}

// Nothing newer in the list and no page: the step failed, and the page refresh still takes over.
void OnlinePollingTest::unusablePageAndNothingNewer()
{
    OnlineFixture f;
    HostileServer drip(HostileServer::Mode::Drip);
    QVERIFY(f.configure(f.server.baseUrl(), drip.baseUrl()));
    QVERIFY(Settings(f.home.path()).setValue(u"TimeoutSeconds"_s, u"1"_s));
    f.serveList(f.stream.draws());

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{Failed});
    QCOMPARE(f.Label5.text(), u"开奖网页读取失败"_s);
    QCOMPARE(f.Label5.toolTip(), u"请求在 1 秒内没有完成"_s);
    QVERIFY(f.controller->handedOver());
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
    QVERIFY(f.configure(closed, closed));

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{Failed});
    QCOMPARE(f.Label5.text(), u"开奖列表读取失败"_s);
    QVERIFY(f.controller->handedOver());
}

// The list's site is down at start while the page's works: the page refresh follows the draws.
void OnlinePollingTest::failedStepStillFollowsTheDraws()
{
    OnlineFixture f;
    f.Timer1.setInterval(100);
    f.serveListText("down", 503);
    const QList<Draw> fresh = f.next(2);
    f.servePage(f.stream.draws());
    f.controller->armPolling();

    QVERIFY(f.poll());

    QCOMPARE(f.seam().texts(), QStringList{Failed});
    QTRY_COMPARE_WITH_TIMEOUT(f.stored(46), OnlineFixture::rows(46, fresh), 15000);
}

void OnlinePollingTest::notConfigured()
{
    OnlineFixture f;
    QVERIFY(f.configure(QString(), f.server.baseUrl()));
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
    QCOMPARE(f.storedSignals, 3); // two page imports, one batch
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
