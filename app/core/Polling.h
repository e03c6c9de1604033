#pragma once

#include "Draw.h"
#include "Result.h"

#include <QList>
#include <QString>

// One polling step without the network: what the draw list adds and where the results page is
// consulted next.
namespace Polling {

struct Plan
{
    // The draws of the list newer than the last stored one, oldest first.
    QList<Draw> batch;
    // The newest draw of the batch, or the last stored period when the batch is empty.
    QString reference;
    // The period looked up on the results page; empty when the page is not consulted (the
    // reference is draw 119 or later of its day, or there is no reference at all).
    QString nextExpected;
};

Result<Plan> plan(const QString &drawListText, const QString &lastStoredPeriod);

} // namespace Polling
