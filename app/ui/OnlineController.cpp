#include "OnlineController.h"

#include "Database.h"
#include "MessageSeam.h"
#include "NetC.h"
#include "Polling.h"
#include "ResultsPage.h"
#include "Settings.h"
#include "Sources.h"
#include "TextCodec.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString PollFailed = u"开奖数据更新有误，请临时使用【手动更新】功能更新开奖数据"_s;

} // namespace

OnlineController::OnlineController(const QString &home, MessageSeam &seam, const Controls &controls,
                                   QObject *parent)
    : QObject(parent), m_home(home), m_seam(seam), m_c(controls), m_net(new NetC(this))
{
    m_c.Timer2->setInterval(2000);
    connect(m_c.Timer1, &QTimer::timeout, this, &OnlineController::reloadPage);
    connect(m_c.Timer2, &QTimer::timeout, this, &OnlineController::pollTick);
    // web1 only shows the page: no link leaves it.
    m_c.web1->setOpenLinks(false);
    m_c.web1->setOpenExternalLinks(false);
}

OnlineController::~OnlineController() = default;

void OnlineController::navigateResultsPage()
{
    reloadPage();
}

void OnlineController::armPolling()
{
    if (m_handedOver)
        m_c.Timer2->stop();
    else
        m_c.Timer2->start();
}

void OnlineController::setStatus(const QString &text, const QString &toolTip)
{
    m_c.Label5->setText(text);
    m_c.Label5->setToolTip(toolTip);
}

void OnlineController::pollTick()
{
    if (m_pollBusy)
        return;
    const Settings settings(m_home);
    Sources::Problem problem;
    auto url = Sources::address(settings, Sources::Source::DrawList, &problem);
    if (!url) {
        // Nothing to catch up from: the page refresh follows the draws alone.
        setStatus(problem.status, problem.hint);
        handOver();
        emit pollFinished();
        return;
    }
    m_pollBusy = true;
    m_net->setTimeoutMs(settings.networkTimeoutMs());
    m_net->fetch(*url, this, [this](const FetchResult &answer) { onDrawList(answer); });
}

void OnlineController::onDrawList(const FetchResult &answer)
{
    if (!answer.ok)
        return failPoll(answer.error);
    auto last = Database(m_home).lastDraw();
    if (!last)
        return failPoll(last.error());
    auto plan = Polling::plan(TextCodec::fromGbk(answer.body),
                              last->has_value() ? (*last)->period : QString());
    if (!plan)
        return failPoll(plan.error());
    if (!plan->batch.isEmpty())
        m_c.Timer2->stop();
    m_fg1.append(plan->batch);

    const int fromList = int(plan->batch.size());
    if (plan->nextExpected.isEmpty() && !plan->reference.isEmpty())
        return finishPoll(plan->batch, fromList); // draw 119 or later: no handover
    auto pageUrl = Sources::address(Settings(m_home), Sources::Source::ResultsPage);
    if (plan->nextExpected.isEmpty() || !pageUrl) {
        handOver();
        return finishPoll(plan->batch, fromList);
    }
    m_net->fetch(*pageUrl, this,
                 [this, batch = plan->batch, fromList, next = plan->nextExpected](
                     const FetchResult &page) { onPollPage(page, batch, fromList, next); });
}

void OnlineController::onPollPage(const FetchResult &answer, QList<Draw> batch, int fromList,
                                  const QString &nextExpected)
{
    if (!answer.ok)
        return failPoll(answer.error);
    auto next = ResultsPage::drawBefore(TextCodec::fromGbk(answer.body), nextExpected);
    if (!next)
        return failPoll(next.error());
    if (next->has_value())
        batch.append(**next);
    handOver();
    finishPoll(batch, fromList);
}

void OnlineController::finishPoll(const QList<Draw> &batch, int fromList)
{
    // A draw found only on the page is left to the page import.
    if (fromList == 0) {
        m_seam.show(MessageSeam::Icon::Information, u"无数据更新"_s);
        return endPoll();
    }
    if (!m_seam.confirm(MessageSeam::Icon::None, u"是否更新本地奖号数据库?"_s))
        return endPoll();
    m_c.pbar->setValue(0);
    m_c.pbar->setMaximum(int(batch.size()));
    auto stored =
        Database(m_home).storeDraws(batch, [this](int done) { m_c.pbar->setValue(done); });
    if (!stored)
        return failPoll(stored.error());
    m_seam.show(MessageSeam::Icon::None, u"本地奖号数据库更新完毕"_s);
    if (m_resetfg)
        m_resetfg();
    endPoll();
}

void OnlineController::failPoll(const QString &why)
{
    qWarning("online polling: %s", qUtf8Printable(why));
    m_seam.show(MessageSeam::Icon::None, PollFailed);
    endPoll();
}

void OnlineController::endPoll()
{
    m_pollBusy = false;
    emit pollFinished();
}

void OnlineController::handOver()
{
    // Timer1 keeps the interval the load procedure read from xdt.txt.
    m_c.Timer1->start();
    m_c.Timer2->stop();
    m_handedOver = true;
}

void OnlineController::reloadPage()
{
    if (m_pageBusy)
        return;
    const Settings settings(m_home);
    Sources::Problem problem;
    auto url = Sources::address(settings, Sources::Source::ResultsPage, &problem);
    m_pageBusy = true;
    if (!url) {
        // Like any load, this one completes after the procedure that started it.
        QTimer::singleShot(0, this, [this, problem] {
            setStatus(problem.status, problem.hint);
            m_pageBusy = false;
            emit pageFinished();
        });
        return;
    }
    m_net->setTimeoutMs(settings.networkTimeoutMs());
    m_net->fetch(*url, this, [this](const FetchResult &answer) { onPage(answer); });
}

void OnlineController::onPage(const FetchResult &answer)
{
    // A failed load completes too: the import then finds nothing.
    const QString html = answer.ok ? TextCodec::fromGbk(answer.body) : QString();
    if (answer.ok)
        m_c.web1->setHtml(html);
    importPage(html);
    m_pageBusy = false;
    emit pageFinished();
}

void OnlineController::importPage(const QString &html)
{
    const Database db(m_home);
    auto last = db.lastDraw();
    if (!last)
        return setStatus(u"奖号数据库读取失败"_s, last.error());
    const ResultsPage::Import found = ResultsPage::importNext(
        ResultsPage::bodyOf(html), last->has_value() ? (*last)->period : QString());
    switch (found.status) {
    case ResultsPage::ImportStatus::NoReference:
        return; // nothing stored yet: wait for the first draw
    case ResultsPage::ImportStatus::EndOfDay:
        return setStatus(u"本日投注已结束！"_s);
    case ResultsPage::ImportStatus::NoData:
        return setStatus(u"无数据更新！"_s);
    case ResultsPage::ImportStatus::Found:
        break;
    }
    auto stored = db.storeDraws({found.draw});
    if (!stored)
        return setStatus(u"奖号保存失败"_s, stored.error());
    setStatus(u"更新完毕"_s);
    if (!stored->isEmpty() && m_resetfg)
        m_resetfg();
}
