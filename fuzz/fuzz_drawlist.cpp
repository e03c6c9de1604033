// The draw list text from the draw list site, as the polling step reads it.
// Input: the last stored period, a line break, then the list's bytes (GBK). The same bytes also
// stand in for the results page the step may consult.
#include "app/core/DrawList.h"
#include "app/core/Polling.h"
#include "fuzz/FuzzSupport.h"
#include "storage/Period.h"
#include "support/TextCodec.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

// Each accepted period becomes the bar for the next draw, so a duplicate fails just as a step
// backwards does.
void checkDraws(const QList<Draw> &draws, const QString &after)
{
    // Starting from the stored period makes the first draw of the batch prove itself newer too.
    Period previous = Period::ofForm(after);
    for (const Draw &draw : draws) {
        const auto period = Period::parse(draw.period);
        check(period.ok(), "a stored draw has a valid period");
        check(Draw::isDrawText(draw.digits), "a stored draw has five digits");
        check(period && *period > previous, "the batch is newer, oldest first");
        if (period)
            previous = *period;
    }
}

// Checks the step in its two stages: the plan made from the list alone, then the finished step
// with and without a results page.
void checkStep(const FetchResult &answer, const QString &lastStored, bool anyDraw)
{
    const Polling::Plan plan = Polling::plan(answer, lastStored);
    // This holds in one direction only: a list that does contain draws may still fail, and then
    // only the general rules for failures below apply.
    if (!anyDraw)
        check(plan.failure == Polling::Failure::ListMalformed,
              "a list without any draw is malformed");
    if (plan.failure != Polling::Failure::None) {
        check(!plan.error.isEmpty(), "a failed step says why");
        check(plan.batch.isEmpty(), "a failed step stores nothing");
    } else {
        checkDraws(plan.batch, lastStored);
        // With nothing new the reference stays at the stored period; otherwise it is the last of
        // the batch, which is the newest because the order is oldest first.
        check(plan.reference == (plan.batch.isEmpty() ? lastStored : plan.batch.last().period),
              "the reference is the newest draw");
    }
    if (!plan.nextExpected.isNull())
        check(plan.nextExpected.isValid(), "the next expected period is valid");

    // Null stands for having no page. The cast is needed because a braced list must have one
    // element type, and a bare nullptr differs from &answer.
    for (const FetchResult *page : {static_cast<const FetchResult *>(nullptr), &answer}) {
        const Polling::Step step = Polling::finish(plan, page);
        if (step.failed()) {
            check(step.batch.isEmpty(), "a failed list stores nothing");
            continue;
        }
        // fromList marks where the list's draws end in the batch. With 3 planned draws the
        // finished batch holds 3 or 4, and a fourth can only come from the page.
        check(step.fromList == plan.batch.size(), "the list's draws are all taken");
        check(step.batch.mid(0, step.fromList) == plan.batch, "the list's draws come first");
        check(step.batch.size() <= step.fromList + 1, "the page adds at most one draw");
        // Run again over the whole batch, so a draw added from the page must also be newer than
        // the list's last one.
        checkDraws(step.batch, lastStored);
    }
}

} // namespace

// Parses the lines one by one to learn whether any draw exists, then holds DrawList::newest and
// the polling step to that answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::Input in = FuzzSupport::split(data, size);
    const QString lastStored = QString::fromUtf8(in.head);
    const FetchResult answer{true, 200, in.body, QString()};
    const QString text = TextCodec::fromGbk(in.body);

    bool anyDraw = false;
    for (const QString &line : DrawList::lines(text)) {
        const auto draw = DrawList::parseLine(line);
        if (draw) {
            check(Period::parse(draw->period).ok(), "a parsed line has a valid period");
            check(Draw::isDrawText(draw->digits), "a parsed line has five digits");
            anyDraw = true;
        } else {
            check(!draw.error().isEmpty(), "a refused line says why");
        }
    }
    check(anyDraw == DrawList::newest(text).ok(), "the newest draw is one of the lines");

    checkStep(answer, lastStored, anyDraw);
    // The same list with a null stored period; anyDraw still applies because it depends on the
    // text alone.
    checkStep(answer, QString(), anyDraw);

    const QString head = DrawList::head(text, Period::ofForm(lastStored).shortText());
    check(head.size() <= text.size(), "the head is part of the text");
    return 0;
}
