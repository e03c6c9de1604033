#include "app/core/Polling.h"

#include "app/core/DrawList.h"
#include "app/core/ResultsPage.h"
#include "storage/Database.h"
#include "support/TextCodec.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Polling {

namespace {

// The period the page is searched for after `reference`; none from the day's last but one on.
Period nextToLookUp(const Period &reference)
{
    return reference.isValid() && !reference.isNearDayEnd() ? reference.nextOfDay() : Period();
}

Plan failedPlan(Plan p, Failure failure, const QString &error)
{
    p.failure = failure;
    p.error = error;
    return p;
}

// Draws dated after tomorrow are left out, each named.
QList<Draw> withoutFuture(const QList<Draw> &draws, const QDate &today, QList<Note> &notes)
{
    QList<Draw> kept;
    QStringList refused;
    for (const Draw &d : draws) {
        if (Period::ofForm(d.period).isAfterTomorrow(today))
            refused << d.period;
        else
            kept << d;
    }
    if (!refused.isEmpty())
        notes.append({u"开奖列表期号晚于明天"_s,
                      u"开奖列表中 %1 的日期晚于明天，未保存"_s.arg(refused.join(u'、'))});
    return kept;
}

// The list's draws that are stored already with other digits. The stored draw stays: what is
// stored is changed only by hand (--remove-draw), so one disagreement never stops the draws.
void compareWithStored(const QString &text, const Database &db, QList<Note> &notes)
{
    QList<Draw> listed;
    for (const QString &line : DrawList::lines(text)) {
        if (auto d = DrawList::parseLine(line))
            listed << *d;
    }
    if (listed.isEmpty())
        return;
    Period oldest = Period::ofForm(listed.first().period), newest = oldest;
    for (const Draw &d : listed) {
        const Period p = Period::ofForm(d.period);
        oldest = std::min(oldest, p);
        newest = std::max(newest, p);
    }
    const auto stored = db.drawsInPeriods(oldest, newest);
    if (!stored)
        return;
    QHash<QString, QString> digits;
    for (const Draw &d : *stored)
        digits.insert(d.period, d.digits);
    QStringList differing;
    for (const Draw &d : listed) {
        const auto it = digits.constFind(d.period);
        if (it != digits.constEnd() && *it != d.digits)
            differing << u"%1 开奖列表为 %2，本地为 %3"_s.arg(d.period, d.digits, *it);
    }
    if (!differing.isEmpty())
        notes.append(
            {u"开奖列表与本地开奖号不同"_s,
             u"开奖列表与本地保存的开奖号不同，保留本地开奖号：%1"_s.arg(differing.join(u"；"_s))});
}

} // namespace

Plan plan(const FetchResult &list, const QString &lastStoredPeriod, const QDate &today,
          const Database *db)
{
    Plan p;
    p.reference = lastStoredPeriod;
    const Period last = Period::ofForm(lastStoredPeriod);
    p.nextExpected = nextToLookUp(last);
    if (!list.ok)
        return failedPlan(p, Failure::ListUnreadable, list.error);

    const QString text = TextCodec::fromGbk(list.body);
    const auto newest = DrawList::newest(text);
    if (!newest)
        return failedPlan(p, Failure::ListMalformed, newest.error());
    bool reachesBack = true;
    auto batch = DrawList::newerDraws(text, lastStoredPeriod, &reachesBack);
    if (!batch)
        return failedPlan(p, Failure::ListMalformed, batch.error());
    // From here the last stored period is valid or empty: the list was read after it.
    if (db)
        compareWithStored(text, *db, p.notes);
    p.batch = withoutFuture(*batch, today, p.notes);
    if (p.batch.isEmpty()) {
        // The results page is often the faster source: a list behind is no fault.
        if (Period::ofForm(newest->period) < last)
            p.notes.append({u"开奖列表尚未更新"_s,
                            u"开奖列表最新一期为 %1，早于本地最新一期 %2，暂无新开奖"_s.arg(
                                newest->period, lastStoredPeriod)});
        return p;
    }
    const Period first = Period::ofForm(p.batch.first().period);
    if (!reachesBack) {
        // The draws before the batch are gone from the list; the page holds none of them either.
        p.missing = Period::missingBetween(last, first);
        const qint64 count = first.ordinal() - last.ordinal() - 1;
        if (count > 0)
            p.notes.append(
                {u"缺 %1 期开奖"_s.arg(count),
                 u"开奖列表已不含本地最新一期 %1，其后的 %2 期（%3 至 %4）无法从开奖列表取得"_s.arg(
                     lastStoredPeriod, QString::number(count), last.next().text(),
                     first.previous().text())});
    }
    p.reference = p.batch.last().period;
    p.nextExpected = nextToLookUp(Period::ofForm(p.reference));
    return p;
}

bool Step::failed() const
{
    return failure == Failure::ListUnreadable || failure == Failure::ListMalformed;
}

Step finish(const Plan &plan, const FetchResult *page)
{
    Step s;
    s.handOver = plan.handsOver();
    s.failure = plan.failure;
    s.error = plan.error;
    if (plan.failure != Failure::None)
        return s;
    s.notes = plan.notes;
    s.missing = plan.missing;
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
    // The page's draw is of the day of the list's newest, which passed the date rule.
    if (next->has_value() && s.fromList > 0)
        s.batch.append(**next);
    return s;
}

} // namespace Polling
