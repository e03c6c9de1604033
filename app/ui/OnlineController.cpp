#include "app/ui/OnlineController.h"

#include "app/core/Polling.h"
#include "app/core/RefreshInterval.h"
#include "app/core/ResultsPage.h"
#include "app/core/Sources.h"
#include "app/ui/BrowserPage.h"
#include "storage/Database.h"
#include "storage/settings/Settings.h"
#include "support/TextCodec.h"
#include "support/net/NetC.h"
#include "support/ui/MessageSeam.h"

#include <QDate>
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
    m_c.Timer1->setInterval(RefreshInterval::DefaultSeconds * 1000);
    m_c.Timer2->setInterval(PollingIntervalMs);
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

void OnlineController::setReloadInterval(int ms)
{
    m_c.Timer1->setInterval(ms);
}

void OnlineController::stopPolling()
{
    m_c.Timer2->stop();
}

void OnlineController::showGridStatus(const QString &text)
{
    m_c.Label5->setText(text);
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
    const Database db(m_home);
    auto last = db.lastPeriod();
    if (!last) {
        // Nothing to continue from here; the page reload reports the same on its own.
        handOver();
        return failPoll(u"奖号数据库读取失败"_s, last.error());
    }
    const Polling::Plan plan = Polling::plan(answer, *last, QDate::currentDate(), &db);
    if (!plan.batch.isEmpty())
        m_c.Timer2->stop();
    m_fg1.append(plan.batch);
    auto pageUrl = Sources::address(Settings(m_home), Sources::Source::ResultsPage);
    if (!plan.consultsPage() || !pageUrl)
        return runStep(Polling::finish(plan, nullptr));
    m_net->fetch(*pageUrl, this,
                 [this, plan](const FetchResult &page) { runStep(Polling::finish(plan, &page)); });
}

void OnlineController::runStep(const Polling::Step &step)
{
    if (step.handOver)
        handOver();
    if (step.failure != Polling::Failure::None) {
        // Nothing came through: the step failed. A page problem alone leaves the list's draws
        // to be offered as usual, its reason in the status label until the grid is rebuilt.
        if (step.fromList == 0)
            return failPoll(failureStatus(step.failure), step.error);
        qWarning("online polling: %s", qUtf8Printable(step.error));
        setStatus(failureStatus(step.failure), step.error);
    }
    if (!step.notes.isEmpty()) {
        // Notes are no failure: the status line says them until the grid is rebuilt.
        QStringList statuses, texts;
        for (const Polling::Note &note : step.notes) {
            qWarning("online polling: %s", qUtf8Printable(note.text));
            statuses << note.status;
            texts << note.text;
        }
        if (step.failure != Polling::Failure::None)
            texts << step.error;
        setStatus(statuses.join(u'，'), texts.join(u'\n'));
    }
    finishPoll(step);
}

QString OnlineController::failureStatus(Polling::Failure failure)
{
    switch (failure) {
    case Polling::Failure::ListUnreadable:
        return u"开奖列表读取失败"_s;
    case Polling::Failure::ListMalformed:
        return u"开奖列表内容有误"_s;
    case Polling::Failure::PageUnreadable:
        return u"开奖网页读取失败"_s;
    case Polling::Failure::PageMalformed:
        return u"开奖网页内容有误"_s;
    case Polling::Failure::None:
        break;
    }
    return {};
}

void OnlineController::finishPoll(const Polling::Step &step)
{
    const QList<Draw> &batch = step.batch;
    // A draw found only on the page is left to the page import.
    if (step.fromList == 0) {
        m_seam.show(MessageSeam::Icon::Information, u"无数据更新"_s);
        return endPoll();
    }
    if (!m_seam.confirm(MessageSeam::Icon::None, u"是否更新本地奖号数据库?"_s))
        return endPoll();
    m_c.pbar->setValue(0);
    m_c.pbar->setMaximum(int(batch.size()));
    auto stored =
        Database(m_home).storeDraws(batch, [this](int done) { m_c.pbar->setValue(done); });
    if (!stored) {
        // Typing the draws in would fail alike: the message says what and where instead.
        qWarning("online polling: %s", qUtf8Printable(stored.error()));
        setStatus(u"奖号保存失败"_s, stored.error());
        m_seam.show(MessageSeam::Icon::Critical, u"开奖数据没有保存：%1"_s.arg(stored.error()));
        return endPoll();
    }
    QString done = u"本地奖号数据库更新完毕"_s;
    for (const Polling::Note &note : step.notes)
        done += u"\r\n\r\n"_s + note.text;
    m_seam.show(MessageSeam::Icon::None, done);
    // Before the rebuild, whose grid the missing-draw notice counts.
    if (!step.missing.isEmpty())
        emit missingDraws(step.missing);
    emit drawsStored();
    endPoll();
}

void OnlineController::failPoll(const QString &status, const QString &why)
{
    qWarning("online polling: %s", qUtf8Printable(why));
    setStatus(status, why);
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
    // A failed load completes too: the import then finds nothing, and the status label's tip
    // says why.
    const QString html = answer.ok ? TextCodec::fromGbk(answer.body) : QString();
    if (answer.ok)
        BrowserPage::show(m_c.web1, html);
    if (!importPage(html, answer.error))
        finishPage();
}

void OnlineController::finishPage()
{
    m_pageBusy = false;
    emit pageFinished();
}

// The draw is taken from the decoded text itself, never from what web1 shows.
bool OnlineController::importPage(const QString &html, const QString &loadError)
{
    const Database db(m_home);
    auto last = db.lastPeriod();
    if (!last) {
        setStatus(u"奖号数据库读取失败"_s, last.error());
        return false;
    }
    const ResultsPage::Import found = ResultsPage::importNext(ResultsPage::bodyOf(html), *last);
    switch (found.status) {
    case ResultsPage::ImportStatus::NoReference:
        return false; // nothing stored yet: wait for the first draw
    case ResultsPage::ImportStatus::EndOfDay:
        setStatus(u"本日投注已结束！"_s);
        return false;
    case ResultsPage::ImportStatus::NoData:
        setStatus(u"无数据更新！"_s, loadError);
        return false;
    case ResultsPage::ImportStatus::AfterTomorrow:
        setStatus(u"开奖网页期号晚于明天"_s,
                  u"开奖网页中 %1 的日期晚于明天，未保存；本地最新一期 %2 有误时，可在期号上"
                  u"单击右键删除"_s.arg(found.draw.period, *last));
        return false;
    case ResultsPage::ImportStatus::Found:
        break;
    }
    emit writeRequested([this, draw = found.draw](const Database &writer) {
        return [this, stored = writer.storeDraws({draw})] { pageStored(stored); };
    });
    return true;
}

void OnlineController::pageStored(const Result<QList<Draw>> &stored)
{
    if (!stored) {
        setStatus(u"奖号保存失败"_s, stored.error());
    } else {
        setStatus(u"更新完毕"_s);
        if (!stored->isEmpty())
            emit drawsStored();
    }
    finishPage();
}
