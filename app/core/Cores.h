#pragma once

#include <QtGlobal>
#include <functional>

// Runs work(i) for every i in [0, n), spread over the machine's cores when `cost` (about one unit
// a word operation) is large enough to pay for starting threads, on the calling thread
// otherwise. work(i) must touch only what belongs to i.
void forEachOnCores(qsizetype n, qint64 cost, const std::function<void(qsizetype)> &work);
