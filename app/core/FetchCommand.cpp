#include "FetchCommand.h"

#include "Database.h"
#include "NetC.h"
#include "Polling.h"
#include "ResultsPage.h"
#include "Settings.h"
#include "Sources.h"
#include "TextCodec.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace FetchCommand {

namespace {

int fail(QTextStream &err, const QString &message)
{
    err << u"Qiv-Tesk --fetch: "_s << message << Qt::endl;
    return Failed;
}

} // namespace

int run(const QString &home, QTextStream &out, QTextStream &err)
{
    const Settings settings(home);
    const Database db(home);
    auto listUrl = Sources::address(settings, Sources::Source::DrawList);
    if (!listUrl)
        return fail(err, listUrl.error());
    auto last = db.lastDraw();
    if (!last)
        return fail(err, last.error());
    const QString lastPeriod = last->has_value() ? (*last)->period : QString();

    NetC net;
    net.setTimeoutMs(settings.networkTimeoutMs());
    const FetchResult list = net.fetchBlocking(*listUrl);
    if (!list.ok)
        return fail(err, u"无法读取开奖列表 %1：%2"_s.arg(*listUrl, list.error));
    auto plan = Polling::plan(TextCodec::fromGbk(list.body), lastPeriod);
    if (!plan)
        return fail(err, plan.error());
    QList<Draw> batch = plan->batch;

    auto pageUrl = Sources::address(settings, Sources::Source::ResultsPage);
    if (!plan->nextExpected.isEmpty() && pageUrl) {
        const FetchResult page = net.fetchBlocking(*pageUrl);
        if (!page.ok)
            return fail(err, u"无法读取开奖网页 %1：%2"_s.arg(*pageUrl, page.error));
        auto next = ResultsPage::drawBefore(TextCodec::fromGbk(page.body), plan->nextExpected);
        if (!next)
            return fail(err, next.error());
        if (next->has_value())
            batch.append(**next);
    }
    // As in the window: the page's draw comes only with newer draws from the list.
    if (plan->batch.isEmpty())
        return 0;
    auto stored = db.storeDraws(batch);
    if (!stored)
        return fail(err, stored.error());
    for (const Draw &d : *stored)
        out << d.period << u' ' << d.digits << Qt::endl;
    return 0;
}

} // namespace FetchCommand
