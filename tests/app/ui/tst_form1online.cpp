/*
 * Runs the main window against a local HTTP server that plays the results site, from the catch-up
 * of missed draws at start to the regular page refresh. ResultsSite publishes a growing stream of
 * draws; a test stores part of it in the database and leaves the rest on the site, so that the
 * window has something to fetch. Routes and settings are in place before the form is built, and
 * the timed waits then run the event loop in which the work happens. Timer2 is active in the start
 * phase, and Timer1 takes over once polling is handed over.
 */
#include "app/ui/Form1.h"
#include "app/ui/OnlineController.h"
#include "app/ui/UpdateCheck.h"
#include "support/TextCodec.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/common/TestInstallation.h"
#include "tools/site/HttpServer.h"
#include "tools/site/ResultsSite.h"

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
    void updateOfferWaitsForTheCatchUpQuestion();
};

namespace {

// Keeps the catch-up question open the way a real message box does: events run meanwhile, the
// update check among them. `whileOpen` runs once the question is showing.
class SlowSeam : public ScriptedMessageSeam
{
public:
    std::function<void()> whileOpen;
    QStringList shownWhileOpen;

    // The base class answers and records the question first, so `before` already counts it and
    // shownWhileOpen gets just the messages that came up during the wait. The answer is returned
    // after whileOpen has run, which keeps the caller waiting as an open box would.
    bool confirm(Icon icon, const QString &text) override
    {
        const bool answer = ScriptedMessageSeam::confirm(icon, text);
        // Matching the text keeps whileOpen from running again for another question, such as the
        // update offer.
        if (text == u"是否更新本地奖号数据库?"_s && whileOpen) {
            const qsizetype before = shown().size();
            whileOpen();
            for (qsizetype i = before; i < shown().size(); ++i)
                shownWhileOpen << shown()[i].text;
        }
        return answer;
    }
};

} // namespace

void TestForm1Online::catchUpThenFollow()
{
    TestInstallation inst;
    inst.addFiles({u"00 11 22"_s, u"56 78"_s});
    HttpServer server;
    QVERIFY(server.listen());
    ResultsSite site(5);
    site.stream().setStartAfter(u"20110713-000"_s);
    site.stream().publish(45);
    // The first 45 draws go into the database; the next 3 exist on the site alone until the window
    // fetches them.
    QVERIFY(inst.db().storeDraws(site.stream().draws()).ok());
    site.stream().publish(3); // made while the program was closed
    site.install(server);
    QVERIFY(inst.settings().setValue(u"DrawListSite"_s, server.baseUrl()));
    QVERIFY(inst.settings().setValue(u"ResultsSite"_s, server.baseUrl()));

    ScriptedMessageSeam messages;
    Form1 form(inst.path(), &messages);
    const Form1Parts ui(form);
    QSignalSpy polled(form.online(), &OnlineController::pollFinished);
    QVERIFY(ui.Timer2->isActive());
    QVERIFY(polled.wait(15000));

    const Draw newest = site.stream().draws().last();
    QCOMPARE(form.lastStoredPeriod(), newest.period);
    QCOMPARE(ui.Label5->text(), newest.period + u"  "_s + newest.digits);
    QVERIFY(messages.texts().contains(u"本地奖号数据库更新完毕"_s));
    QVERIFY(form.pollingHandedOver());
    QVERIFY(ui.Timer1->isActive());
    QVERIFY(!ui.Timer2->isActive());
    // 45 stored and 3 caught up, numbered on from 000, so the newest is 20110713-048.
    QCOMPARE(*inst.db().countDraws(), 48);
    QVERIFY(ui.web1->toPlainText().contains(u"20110713-048"_s));

    // The page refresh follows each new draw, and the grid with it.
    ui.Timer1->setInterval(100);
    site.stream().publish(2);
    QTRY_COMPARE_WITH_TIMEOUT(form.lastStoredPeriod(), site.stream().draws().last().period, 15000);
    QCOMPARE(form.grid().draws.size(), 50);

    // Loading the window again does not start the polling again.
    QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
    QVERIFY(!ui.Timer2->isActive());
    // One request for the list served the catch-up; the later draws came with the page refresh,
    // and the reload must not ask for the list again.
    QCOMPARE(server.requestCount(ResultsSite::DrawListPath), 1);
}

void TestForm1Online::notConfigured()
{
    TestInstallation inst;
    inst.addCyclingDraws(5);
    inst.addFiles({u"00"_s});
    ScriptedMessageSeam messages;
    Form1 form(inst.path(), &messages);
    const Form1Parts ui(form);

    // Both notices appear in Label5, the second replacing the first, so the waits have to stand in
    // this order.
    QTRY_COMPARE_WITH_TIMEOUT(ui.Label5->text(), u"未设置开奖网页网址"_s, 5000);
    QVERIFY(ui.Label5->toolTip().contains(u"ResultsSite"_s));
    QTRY_COMPARE_WITH_TIMEOUT(ui.Label5->text(), u"未设置开奖列表网址"_s, 15000);
    QVERIFY(form.pollingHandedOver());
    QCOMPARE(messages.shown().size(), 0);
}

void TestForm1Online::updateOfferWaitsForTheCatchUpQuestion()
{
    TestInstallation inst;
    inst.addFiles({u"00"_s});
    HttpServer server;
    QVERIFY(server.listen());
    ResultsSite site(5);
    site.stream().setStartAfter(u"20110713-000"_s);
    site.stream().publish(20);
    QVERIFY(inst.db().storeDraws(site.stream().draws()).ok());
    site.stream().publish(2);
    site.install(server);
    const QByteArray versions = TextCodec::toGbk(u"jlo_7dmv-2.00.00\r\njlo_7dmv-1.00.00"_s);
    server.route("/jlo_7dmv_UP.txt", [versions](const HttpServer::Request &) {
        return HttpServer::Response{200, "text/plain", versions};
    });
    for (const auto &[key, value] : {std::pair{u"DrawListSite"_s, server.baseUrl()},
                                     {u"ResultsSite"_s, server.baseUrl()},
                                     {u"UpdateServer"_s, server.baseUrl()},
                                     {u"version"_s, u"1.00.00"_s}})
        QVERIFY(inst.settings().setValue(key, value));

    SlowSeam messages;
    // The answers are taken in the order of the questions, so a changed order of questions would
    // also swap what is accepted and declined.
    messages.setNextAnswer(true);  // catch up
    messages.setNextAnswer(false); // no update now
    Form1 form(inst.path(), &messages);
    const Form1Parts ui(form);
    QSignalSpy checked(form.updateCheck(), &UpdateCheck::finished);
    messages.whileOpen = [&] {
        // The update check comes due while the question is unanswered.
        form.Timer3_Timer();
        QTRY_COMPARE(server.requestCount("/jlo_7dmv_UP.txt"), 1);
        // Leaves time for the offer to appear if it were not held back; without the wait an early
        // offer could be missed.
        QTest::qWait(600);
    };
    QVERIFY(ui.Timer2->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(checked.count() == 1, 15000);

    QVERIFY2(messages.shownWhileOpen.isEmpty(), qPrintable(messages.shownWhileOpen.join(u'|')));
    const QStringList texts = messages.texts();
    // The order is the point: the offer follows the report that the catch-up is done.
    QCOMPARE(texts, (QStringList{u"是否更新本地奖号数据库?"_s, u"本地奖号数据库更新完毕"_s,
                                 u"软件有更新，新版本为：2.00.00"_s}));
    QCOMPARE(checked.first().first().value<UpdateCheck::Outcome>(), UpdateCheck::Outcome::Declined);
}

QTEST_MAIN(TestForm1Online)
#include "tst_form1online.moc"
