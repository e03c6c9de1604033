#include "Polling.h"

#include "DrawList.h"
#include "Periods.h"
#include "ResultsPage.h"
#include "TextCodec.h"

using namespace Qt::StringLiterals;

namespace Polling {

namespace {

// The period the page is searched for after `reference`; none from draw 119 on.
QString nextToLookUp(const QString &reference)
{
    const int number = Periods::drawNumber(reference);
    return number >= 0 && number + 1 < Periods::DrawsPerDay ? Periods::nextExpectedPeriod(reference)
                                                            : QString();
}

Plan failedPlan(Plan p, Failure failure, const QString &error)
{
    p.failure = failure;
    p.error = error;
    return p;
}

} // namespace

Plan plan(const FetchResult &list, const QString &lastStoredPeriod)
{
    Plan p;
    p.reference = lastStoredPeriod;
    p.nextExpected = nextToLookUp(lastStoredPeriod);
    if (!list.ok)
        return failedPlan(p, Failure::ListUnreadable, list.error);

    const QString text = TextCodec::fromGbk(list.body);
    // An error page, random bytes or another encoding must not pass for "nothing new".
    const std::optional<Draw> newest = DrawList::newest(text);
    if (!newest)
        return failedPlan(p, Failure::ListMalformed, u"开奖列表中没有开奖数据"_s);
    auto batch = DrawList::newerDraws(text, lastStoredPeriod);
    if (!batch)
        return failedPlan(p, Failure::ListMalformed, batch.error());
    if (batch->isEmpty()) {
        if (!lastStoredPeriod.isEmpty() && newest->period < lastStoredPeriod)
            return failedPlan(p, Failure::ListBehind,
                              u"开奖列表最新一期为 %1，早于本地最新一期 %2"_s.arg(
                                  newest->period, lastStoredPeriod));
        return p;
    }
    p.batch = *batch;
    p.reference = p.batch.last().period;
    p.nextExpected = nextToLookUp(p.reference);
    return p;
}

bool Step::failed() const
{
    return failure == Failure::ListUnreadable || failure == Failure::ListMalformed ||
           failure == Failure::ListBehind;
}

Step finish(const Plan &plan, const FetchResult *page)
{
    Step s;
    s.handOver = plan.handsOver();
    s.failure = plan.failure;
    s.error = plan.error;
    if (plan.failure != Failure::None)
        return s;
    s.batch = plan.batch;
    s.fromList = int(plan.batch.size());
    if (!page || !plan.consultsPage())
        return s;
    if (!page->ok) {
        s.failure = Failure::PageUnreadable;
        s.error = page->error;
        return s;
    }
    auto next = ResultsPage::drawBefore(TextCodec::fromGbk(page->body), plan.nextExpected);
    if (!next) {
        s.failure = Failure::PageMalformed;
        s.error = next.error();
        return s;
    }
    if (next->has_value() && s.fromList > 0)
        s.batch.append(**next);
    return s;
}

} // namespace Polling
