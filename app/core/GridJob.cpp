#include "GridJob.h"

#include "GridBuilder.h"
#include "NumberFiles.h"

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
    if (!step->has_value())
        return outcomeOf(GridBuilder::rebuild(db, job.count, job.base.range));
    return Outcome(GridJobOutcome(std::move(**step)));
}

} // namespace

Result<GridJobOutcome> runGridJob(const Database &db, const GridJob &job)
{
    switch (job.kind) {
    case GridJob::Kind::Full:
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
