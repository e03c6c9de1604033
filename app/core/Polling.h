#pragma once

#include "Draw.h"
#include "NetC.h"

#include <QList>
#include <QString>

// One polling step without the network, the same for the window and --fetch: what the draw
// list adds, whether the results page is consulted, what is stored and whether the step hands
// over to the page reload.
namespace Polling {

enum class Failure {
    None,
    ListUnreadable, // no draw list: network error, time-out, too large, error status
    ListMalformed,  // no line of the list is a draw, or the lines to take are not all draws
    ListBehind,     // the list holds only draws older than the last stored one
    PageUnreadable,
    PageMalformed, // the page's result before the next expected period is not five digits
};

struct Plan
{
    // The draws of the list newer than the last stored one, oldest first.
    QList<Draw> batch;
    // The newest draw of the batch, or the last stored period when the batch is empty.
    QString reference;
    // The period looked up on the results page; empty when the reference is draw 119 or later
    // of its day, or there is no reference at all.
    QString nextExpected;
    Failure failure = Failure::None;
    QString error;

    bool consultsPage() const { return failure == Failure::None && !nextExpected.isEmpty(); }
    // A step hands over unless its reference is draw 119 or later of its day: then the polling
    // goes on until the list shows the next day. A failed step too, so that one bad answer
    // never stops the draws from being followed.
    bool handsOver() const { return reference.isEmpty() || !nextExpected.isEmpty(); }
};

// `list` is the draw list's answer, decoded as GBK.
Plan plan(const FetchResult &list, const QString &lastStoredPeriod);

struct Step
{
    // What to offer and store, oldest first: the list's draws, then the page's draw. The page's
    // draw alone is left to the page import.
    QList<Draw> batch;
    int fromList = 0;
    bool handOver = false;
    // The first problem met. A list problem ends the step with nothing to store; a page
    // problem leaves the list's draws standing.
    Failure failure = Failure::None;
    QString error;

    bool failed() const;
};

// `page` is the results page's answer when the plan consulted it, null otherwise.
Step finish(const Plan &plan, const FetchResult *page);

} // namespace Polling
