#include "Form1.h"
#include "HttpServer.h"
#include "OnlineController.h"
#include "ResultsSite.h"
#include "ScriptedMessageSeam.h"
#include "TestInstallation.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

// The main window against a local results site: the catch-up at start, then the page refresh.
class TestForm1Online : public QObject
{
    Q_OBJECT
private slots:
    void catchUpThenFollow();
    void notConfigured();
};

void TestForm1Online::catchUpThenFollow()
{
    TestInstallation inst;
    inst.addFiles({u"00 11 22"_s, u"56 78"_s});
    HttpServer server;
    QVERIFY(server.listen());
    ResultsSite site(5);
    site.stream().setStartAfter(u"20110713-000"_s);
    site.stream().publish(45);
    QVERIFY(inst.db().storeDraws(site.stream().draws()).ok());
    site.stream().publish(3); // made while the program was closed
    site.install(server);
    QVERIFY(inst.settings().setValue(u"DrawListSite"_s, server.baseUrl()));
    QVERIFY(inst.settings().setValue(u"ResultsSite"_s, server.baseUrl()));

    ScriptedMessageSeam messages;
    Form1 form(inst.path(), &messages);
    QSignalSpy polled(form.online(), &OnlineController::pollFinished);
    QVERIFY(form.Timer2->isActive());
    QVERIFY(polled.wait(15000));

    const Draw newest = site.stream().draws().last();
    QCOMPARE(form.lastStoredPeriod(), newest.period);
    QCOMPARE(form.Label5->text(), newest.period + u"  "_s + newest.digits);
    QVERIFY(messages.texts().contains(u"本地奖号数据库更新完毕"_s));
    QVERIFY(form.pollingHandedOver());
    QVERIFY(form.Timer1->isActive());
    QVERIFY(!form.Timer2->isActive());
    QCOMPARE(*inst.db().countDraws(), 48);
    QVERIFY(form.web1->toPlainText().contains(u"20110713-048"_s));

    // The page refresh follows each new draw, and the grid with it.
    form.Timer1->setInterval(100);
    site.stream().publish(2);
    QTRY_COMPARE_WITH_TIMEOUT(form.lastStoredPeriod(), site.stream().draws().last().period, 15000);
    QCOMPARE(form.grid().draws.size(), 50);

    // Loading the window again does not start the polling again.
    QTest::mouseClick(form.PushButton4, Qt::LeftButton);
    QVERIFY(!form.Timer2->isActive());
    QCOMPARE(server.requestCount(ResultsSite::DrawListPath), 1);
}

void TestForm1Online::notConfigured()
{
    TestInstallation inst;
    inst.addCyclingDraws(5);
    inst.addFiles({u"00"_s});
    ScriptedMessageSeam messages;
    Form1 form(inst.path(), &messages);

    QTRY_COMPARE_WITH_TIMEOUT(form.Label5->text(), u"未设置开奖网页网址"_s, 5000);
    QVERIFY(form.Label5->toolTip().contains(u"ResultsSite"_s));
    QTRY_COMPARE_WITH_TIMEOUT(form.Label5->text(), u"未设置开奖列表网址"_s, 15000);
    QVERIFY(form.pollingHandedOver());
    QCOMPARE(messages.shown().size(), 0);
}

QTEST_MAIN(TestForm1Online)
#include "tst_form1online.moc"
