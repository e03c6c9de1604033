// The draw list text from the draw list site, as the polling step reads it.
// Input: the last stored period, a line break, then the list's bytes (GBK).
#include "DrawList.h"
#include "FuzzSupport.h"
#include "Periods.h"
#include "Polling.h"
#include "TextCodec.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

bool isDrawText(const QString &digits)
{
    if (digits.size() != 5)
        return false;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void checkPlan(const QString &text, const QString &lastStored)
{
    const auto plan = Polling::plan(text, lastStored);
    if (!plan)
        return;
    QString previous = lastStored;
    for (const Draw &draw : plan->batch) {
        check(Periods::isValidPeriod(draw.period), "a stored draw has a valid period");
        check(isDrawText(draw.digits), "a stored draw has five digits");
        check(previous.isEmpty() || draw.period > previous, "the batch is newer, oldest first");
        previous = draw.period;
    }
    check(plan->reference == (plan->batch.isEmpty() ? lastStored : plan->batch.last().period),
          "the reference is the newest draw");
    if (!plan->nextExpected.isEmpty())
        check(Periods::isValidPeriod(plan->nextExpected), "the next expected period is valid");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::Input in = FuzzSupport::split(data, size);
    const QString lastStored = QString::fromUtf8(in.head);
    const QString text = TextCodec::fromGbk(in.body);

    checkPlan(text, lastStored);
    checkPlan(text, QString());

    const QString head = DrawList::head(text, Periods::shortPeriod(lastStored));
    check(head.size() <= text.size(), "the head is part of the text");

    for (const QString &line : text.split(u"\r\n"_s)) {
        const auto draw = DrawList::parseLine(line);
        if (draw) {
            check(Periods::isValidPeriod(draw->period), "a parsed line has a valid period");
            check(isDrawText(draw->digits), "a parsed line has five digits");
        } else {
            check(!draw.error().isEmpty(), "a refused line says why");
        }
    }
    return 0;
}
