#include "Polling.h"

#include "DrawList.h"
#include "Periods.h"

namespace Polling {

Result<Plan> plan(const QString &drawListText, const QString &lastStoredPeriod)
{
    auto batch = DrawList::newerDraws(drawListText, lastStoredPeriod);
    if (!batch)
        return Result<Plan>::failure(batch.error());
    Plan p;
    p.batch = *batch;
    p.reference = p.batch.isEmpty() ? lastStoredPeriod : p.batch.last().period;
    const int number = Periods::drawNumber(p.reference);
    if (number >= 0 && number + 1 < Periods::DrawsPerDay)
        p.nextExpected = Periods::nextExpectedPeriod(p.reference);
    return p;
}

} // namespace Polling
