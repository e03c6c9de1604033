#pragma once

#include "storage/Draw.h"
#include "storage/Period.h"
#include "support/Fetch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One polling step without the network, the same for the window and --fetch: what the draw
// list adds, whether the results page is consulted, what is stored and whether the step hands
// over to the page reload.
namespace Polling {

enum class Failure {
    None,
    ListUnreadable, // no draw list: network error, time-out, too large, error status
    ListMalformed,  // no line of the list is a draw, or the lines to take are not all draws
    PageUnreadable,
    PageMalformed, // the page's result before the next expected period is not five digits
};

// What a step says beside its draws: none of it stops the draws from being followed.
struct Note
{
    QString status; // short, for the status label
    QString text;   // one line: what and where
};

struct Plan
{
    // The draws of the list newer than the last stored one, oldest first.
    QList<Draw> batch;
    // The newest draw of the batch, or the last stored period when the batch is empty.
    QString reference;
    // The period looked up on the results page; none when the reference is the last draw but one
    // of its day or later, or there is no reference at all.
    Period nextExpected;
    Failure failure = Failure::None;
    QString error;
    // A list behind the stored draws, one that disagrees with them, draws dated after tomorrow
    // (left out), draws missing before the batch.
    QList<Note> notes;
    // When the list no longer reaches back to the last stored draw: the periods between it and
    // the batch, as --gaps writes them.
    QStringList missing;

    bool consultsPage() const { return failure == Failure::None && !nextExpected.isNull(); }
    // A step hands over unless its reference is the last draw but one of its day or later: then
    // the polling goes on until the list shows the next day. A failed step too, so that one bad
    // answer never stops the draws from being followed.
    bool handsOver() const { return reference.isEmpty() || !nextExpected.isNull(); }
};

// `list` is the draw list's answer, decoded as GBK; `today` the local date. With a database, the
// list's draws that are stored already are compared with it.
Plan plan(const FetchResult &list, const QString &lastStoredPeriod,
          const QDate &today = QDate::currentDate(), const Database *db = nullptr);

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
    QList<Note> notes;
    QStringList missing;

    bool failed() const;
};

// `page` is the results page's answer when the plan consulted it, null otherwise.
Step finish(const Plan &plan, const FetchResult *page);

} // namespace Polling
