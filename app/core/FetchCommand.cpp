/*
 * Performs one polling step from start to end: it reads the newest stored period, fetches the draw
 * list, lets Polling::plan decide whether the results page is wanted, and has Polling::finish turn
 * both into a batch for the database. Stored draws go to `out`, while errors, warnings and notes
 * go to `err`.
 */
#include "app/core/FetchCommand.h"

#include "app/core/Polling.h"
#include "app/core/Sources.h"
#include "storage/Database.h"
#include "storage/settings/Settings.h"

#include <QDate>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace FetchCommand {

void say(QTextStream &err, const QString &message)
{
    err << u"Qiv-Tesk --fetch: "_s << message << Qt::endl;
}

int fail(QTextStream &err, const QString &message)
{
    say(err, message);
    return Failed;
}

namespace {

// The step's problem as one line, naming the address that could not be read.
QString problem(const Polling::Step &step, const QString &listUrl, const QString &pageUrl)
{
    switch (step.failure) {
    case Polling::Failure::ListUnreadable:
        return u"无法读取开奖列表 %1：%2"_s.arg(listUrl, step.error);
    case Polling::Failure::PageUnreadable:
        return u"无法读取开奖网页 %1：%2"_s.arg(pageUrl, step.error);
    default:
        return step.error;
    }
}

} // namespace

int run(const QString &home, const Fetch::Source &network, QTextStream &out, QTextStream &err)
{
    const Settings settings(home);
    const Database db(home);
    auto listUrl = Sources::address(settings, Sources::Source::DrawList);
    if (!listUrl)
        return fail(err, listUrl.error());
    auto last = db.lastPeriod();
    if (!last)
        return fail(err, last.error());

    // Asked for only after the list address and the last period were read, so a failure in either
    // ends the run before `network` is called.
    const auto fetch = network();
    if (!fetch)
        return fail(err, fetch.error());
    const int timeoutMs = settings.networkTimeoutMs();
    const Polling::Plan plan =
        Polling::plan((*fetch)(*listUrl, timeoutMs), *last, QDate::currentDate(), &db);
    // An error here is not fatal: without an address the page is not fetched, and finish gets
    // null, just as when the plan does not consult the page.
    auto pageUrl = Sources::address(settings, Sources::Source::ResultsPage);
    std::optional<FetchResult> page;
    if (plan.consultsPage() && pageUrl)
        page = (*fetch)(*pageUrl, timeoutMs);
    const Polling::Step step = Polling::finish(plan, page ? &*page : nullptr);
    // Built before the check because the fatal message and the later warning both use it.
    const QString why = problem(step, *listUrl, pageUrl ? *pageUrl : QString());
    if (step.failed())
        return fail(err, why);

    // A results page that cannot be used costs only its one draw: the list's draws are stored.
    if (!step.batch.isEmpty()) {
        // The lines printed come from what storeDraws returns, not from the batch handed to it.
        auto stored = db.storeDraws(step.batch);
        if (!stored)
            return fail(err, stored.error());
        for (const Draw &d : *stored)
            out << d.period << u' ' << d.digits << Qt::endl;
    }
    if (step.failure != Polling::Failure::None)
        say(err, u"警告：%1；只采用开奖列表"_s.arg(why));
    // Notes are no failure: the draws go on being followed.
    for (const Polling::Note &note : step.notes)
        say(err, note.text);
    return 0;
}

} // namespace FetchCommand
