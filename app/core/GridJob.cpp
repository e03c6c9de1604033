/*
 * Runs one grid job to its end, choosing the path by the job's kind and by whether it carries the
 * two-codes of the draws on screen. With codes, a Full or Range job can spare reading those draws
 * again; without them it loads the window. Each path hands on the first failure it meets and
 * otherwise wraps its result in the variant, whose held type tells the caller what was built.
 */
#include "app/core/GridJob.h"

#include "app/core/CodeIndex.h"
#include "app/core/GridBuilder.h"
#include "app/core/NumberFiles.h"
#include "storage/DrawReader.h"

#include <algorithm>

namespace {

using Outcome = Result<GridJobOutcome>;

template <typename T> Outcome outcomeOf(Result<T> result)
{
    if (!result)
        return Outcome::failure(result);
    return Outcome(GridJobOutcome(std::move(result.value())));
}

// 验证 against draws read anew: a rebuild whose range is held against the stored numbers.
Outcome rangeWithDraws(const Database &db, const GridJob &job)
{
    auto draws = GridBuilder::loadDraws(db, job.count);
    if (!draws)
        return Outcome::failure(draws);
    auto columns = NumberFiles::rangeColumns(db, *draws, job.range);
    if (!columns)
        return Outcome::failure(columns);
    OmissionGrid grid;
    grid.draws = std::move(*draws);
    grid.range = job.range;
    grid.files = std::move(columns.value());
    return Outcome(GridJobOutcome(std::move(grid)));
}

Outcome advance(const Database &db, const GridJob &job)
{
    auto step = GridAdvance::plan(db, job.base);
    if (!step)
        return Outcome::failure(step);
    // An empty plan is no failure: the window is read anew over the range that was on screen.
    if (!step->has_value())
        return outcomeOf(GridBuilder::rebuild(db, job.count, job.base.range));
    return Outcome(GridJobOutcome(std::move(**step)));
}

// The load over the draws on screen: only the draws stored after them are read, unless the
// window needs older ones or lost one of its own.
Outcome fullOverScreen(const Database &db, const GridJob &job)
{
    const GridAdvance::Base &on = job.base;
    const qint64 count = job.count.value;
    // One draw more than the window holds is asked for, so that the check below can tell a full
    // window of new draws from too many.
    auto beside = DrawReader(db).beside(on.firstId, on.lastId, on.draws, count + 1);
    if (!beside)
        return Outcome::failure(beside);
    const qsizetype window = beside->has_value() ? on.draws + (*beside)->added.size() : 0;
    // With 100 draws on screen, 5 new ones and a count of 120, `window` is 105: if older draws are
    // stored they belong in it, and the full build reads them.
    if (!beside->has_value() || (*beside)->added.size() > count ||
        (window < count && (*beside)->older))
        return outcomeOf(GridBuilder::fullBuild(db, job.count));
    GridOverScreen built;
    // With 120 draws on screen, a count of 120 and 3 new ones, `window` is 123 and 3 are dropped:
    // `codes` keeps 117 and gains 3. No more than `count` draws were added, so `dropped` cannot
    // exceed the draws on screen.
    built.dropped = std::max<qsizetype>(window - count, 0);
    std::vector<quint8> codes(job.codes->begin() + built.dropped, job.codes->end());
    const std::vector<quint8> added = twoCodes((*beside)->added, PositionPair{4, 5});
    codes.insert(codes.end(), added.begin(), added.end());
    auto grid = GridBuilder::fullColumns(db, codes);
    if (!grid)
        return Outcome::failure(grid);
    built.grid = std::move(*grid);
    built.grid.draws = std::move((*beside)->added);
    return Outcome(GridJobOutcome(std::move(built)));
}

} // namespace

Result<GridJobOutcome> runGridJob(const Database &db, const GridJob &job)
{
    switch (job.kind) {
    case GridJob::Kind::Full:
        if (job.codes)
            return fullOverScreen(db, job);
        return outcomeOf(GridBuilder::fullBuild(db, job.count));
    case GridJob::Kind::Rebuild:
        return outcomeOf(GridBuilder::rebuild(db, job.count, job.range));
    case GridJob::Kind::Range:
        if (job.codes)
            return outcomeOf(NumberFiles::rangeColumns(db, *job.codes, job.range, job.shown));
        return rangeWithDraws(db, job);
    case GridJob::Kind::Advance:
        return advance(db, job);
    }
    return Outcome::failure(QString());
}
