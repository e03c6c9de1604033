#include "app/core/GridPlanner.h"

#include "app/core/CodeIndex.h"
#include "app/core/GridBuilder.h"

#include <algorithm>
#include <utility>

namespace {

// The stars' file numbers after a deletion moved every later file down by one.
std::set<int> afterDeletion(const std::set<int> &ids, int deleted)
{
    std::set<int> kept;
    for (int id : ids) {
        if (id != deleted)
            kept.insert(id > deleted ? id - 1 : id);
    }
    return kept;
}

void keepStars(OmissionGrid &built, const OmissionGrid &screen, const GridPlanner::Screen &s)
{
    // Copies first: `built` may be the grid on screen itself.
    const std::set<int> files = screen.markedFiles;
    std::set<int> columns = screen.markedDrawColumns;
    built.markedFiles.clear();
    for (int id : files) {
        if (!s.droppedFiles.count(id) && built.columnOf(id) >= 0)
            built.markedFiles.insert(id);
    }
    for (int column : s.droppedDrawColumns)
        columns.erase(column);
    built.markedDrawColumns = std::move(columns);
}

bool movesOn(GridJob::Kind kind)
{
    return kind == GridJob::Kind::Advance || kind == GridJob::Kind::Rebuild;
}

} // namespace

GridPlanner::GridPlanner(const OmissionGrid &screen) : m_screen(screen) {}

GridPlanner::Build GridPlanner::load(DrawCount count)
{
    m_drawCount = count;
    Plan plan = fullPlan();
    plan.fallback = supersededPlan();
    return dispatch(std::move(plan));
}

GridPlanner::Build GridPlanner::newDraws()
{
    // The build under way may have read the draws before the new ones came: it runs again.
    return dispatch(m_pending ? withNewDraws(*m_pending) : newDrawsPlan());
}

GridPlanner::Build GridPlanner::showRange(const FileRangeRequest &range)
{
    Plan plan;
    plan.kind = GridJob::Kind::Range;
    plan.range = range;
    // The draws on screen, unless a build under way brings newer ones.
    plan.screenDraws = !m_pending || m_pending->screenDraws;
    plan.droppedFiles = m_screen.markedFiles;
    plan.fallback = supersededPlan();
    return dispatch(std::move(plan));
}

std::optional<GridPlanner::Build> GridPlanner::fileDeleted(int fileId)
{
    if (m_storedFiles)
        --*m_storedFiles;
    // The build under way read the files before the deletion or after it: it runs again.
    if (!m_pending)
        return std::nullopt;
    return dispatch(withDeletion(*m_pending, fileId));
}

std::optional<GridPlanner::Build> GridPlanner::fileAdded(int fileId)
{
    if (m_storedFiles)
        ++*m_storedFiles;
    // The build under way may have read the files before the new one: it runs again.
    if (!m_pending)
        return std::nullopt;
    return dispatch(withAddedFile(*m_pending, fileId));
}

GridPlanner::Build GridPlanner::drawRemoved()
{
    // Moving the window on would keep the draw: it is read again.
    Plan plan = m_pending ? withNewDraws(*m_pending) : newDrawsPlan();
    if (plan.kind == GridJob::Kind::Advance)
        plan.kind = GridJob::Kind::Rebuild;
    if (plan.fallback && plan.fallback->kind == GridJob::Kind::Advance) {
        Plan fallback = *plan.fallback;
        fallback.kind = GridJob::Kind::Rebuild;
        plan.fallback = std::make_shared<const Plan>(std::move(fallback));
    }
    return dispatch(std::move(plan));
}

std::shared_ptr<const GridPlanner::Plan> GridPlanner::supersededPlan() const
{
    return m_pending ? std::make_shared<const Plan>(*m_pending) : nullptr;
}

// The plan once new draws are stored: it reads them, and so does what it falls back on.
GridPlanner::Plan GridPlanner::withNewDraws(Plan plan) const
{
    // A window moving on or rebuilt from the grid on screen is asked for again as it stands now.
    if (movesOn(plan.kind))
        return newDrawsPlan();
    plan.screenDraws = false;
    if (plan.fallback)
        plan.fallback = std::make_shared<const Plan>(withNewDraws(*plan.fallback));
    else if (!m_screen.draws.isEmpty())
        plan.fallback = std::make_shared<const Plan>(newDrawsPlan());
    return plan;
}

// The plan once a file is deleted: its range and stars move as the grid's did.
GridPlanner::Plan GridPlanner::withDeletion(Plan plan, int fileId) const
{
    if (movesOn(plan.kind))
        return newDrawsPlan();
    if (plan.kind != GridJob::Kind::Full && plan.range.high >= fileId)
        --plan.range.high;
    plan.droppedFiles = afterDeletion(plan.droppedFiles, fileId);
    if (plan.fallback)
        plan.fallback = std::make_shared<const Plan>(withDeletion(*plan.fallback, fileId));
    return plan;
}

// The plan once a file is added: a range that ended at the last file takes it in.
GridPlanner::Plan GridPlanner::withAddedFile(Plan plan, int fileId) const
{
    if (movesOn(plan.kind))
        return newDrawsPlan();
    if (plan.kind == GridJob::Kind::Range && plan.range.high == fileId - 1)
        plan.range.high = fileId;
    if (plan.fallback)
        plan.fallback = std::make_shared<const Plan>(withAddedFile(*plan.fallback, fileId));
    return plan;
}

GridPlanner::Plan GridPlanner::fullPlan() const
{
    Plan plan;
    plan.droppedFiles = m_screen.markedFiles;
    plan.droppedDrawColumns = m_screen.markedDrawColumns;
    return plan;
}

GridPlanner::Plan GridPlanner::newDrawsPlan() const
{
    // Nothing on screen yet (the load found no draws): build as the load does.
    if (m_screen.draws.isEmpty())
        return fullPlan();
    Plan plan;
    // The window moves on when the draws on screen are the count it shows.
    plan.kind = m_screenCount == m_drawCount ? GridJob::Kind::Advance : GridJob::Kind::Rebuild;
    plan.range = m_screen.range;
    plan.keepSelection = true;
    return plan;
}

GridPlanner::Build GridPlanner::dispatch(Plan plan)
{
    Build build{jobFor(plan)};
    build.here = cellsOf(build.job) <= m_syncLimit;
    m_pending = std::move(plan);
    return build;
}

GridJob GridPlanner::jobFor(Plan &plan) const
{
    GridJob job;
    job.kind = plan.kind;
    job.count = plan.count = m_drawCount;
    job.range = plan.range;
    // What the screen holds now, to tell later whether the result still fits it.
    plan.base = GridAdvance::Base::of(m_screen, m_drawCount);
    if (plan.kind == GridJob::Kind::Range && plan.screenDraws) {
        job.codes = twoCodes(m_screen.draws, plan.range.pair);
        if (plan.range.pair == m_screen.range.pair)
            job.shown = m_screen.files;
    }
    if (plan.kind == GridJob::Kind::Advance)
        job.base = plan.base;
    // The load reads only the draws stored after those on screen, when they are still stored.
    if (plan.kind == GridJob::Kind::Full && !m_screen.draws.isEmpty()) {
        job.codes = twoCodes(m_screen.draws, PositionPair{4, 5});
        job.base = plan.base;
    }
    return job;
}

// Where a job runs is a matter of time, never of its result: the figures are estimates.
qint64 GridPlanner::cellsOf(const GridJob &job) const
{
    // A load over the draws on screen may still read the whole count.
    const bool screenDraws = job.codes && job.kind == GridJob::Kind::Range;
    const double draws = screenDraws ? double(job.codes->size()) : double(job.count.value);
    double columns = double(std::max<qint64>(job.range.high - job.range.low + 1, 0));
    switch (job.kind) {
    case GridJob::Kind::Full:
        columns = double(m_storedFiles.value_or(0));
        break;
    case GridJob::Kind::Advance:
        // A pass over the hit words of the grid on screen: a word costs some eight cells.
        return qint64(m_screen.draws.size()) * qint64(m_screen.files.size()) / 8;
    default:
        break;
    }
    return qint64(std::min(draws * (columns + OmissionGrid::FixedColumns), 1e18));
}

GridPlanner::Reply GridPlanner::finished(Result<GridJobOutcome> outcome,
                                         const std::function<void(const Notice &)> &tell)
{
    Reply reply;
    if (!m_pending)
        return reply;
    const Plan plan = *std::exchange(m_pending, std::nullopt);
    if (!outcome) {
        // Too few files for a range view is a notice; anything else an error. An installation
        // without draws is no error: the window's note over the grid says what to set up.
        const bool tooFew =
            plan.kind == GridJob::Kind::Range && outcome.errorCode() == ErrorCode::OutOfRange;
        if (outcome.errorCode() != ErrorCode::NoDraws)
            tell(Notice{!tooFew, outcome.error()});
        if (plan.fallback)
            reply.next = dispatch(*plan.fallback);
        else
            reply.done = true;
        return reply;
    }
    reply.ok = true;
    if (!fitsScreen(*outcome, plan)) {
        reply.next = dispatch(plan.kind == GridJob::Kind::Advance ? newDrawsPlan() : plan);
        return reply;
    }
    reply.screen = screenOf(std::move(outcome.value()), plan);
    reply.done = true;
    return reply;
}

bool GridPlanner::fitsScreen(const GridJobOutcome &outcome, const Plan &plan) const
{
    if (std::holds_alternative<OmissionGrid>(outcome))
        return true;
    if (std::holds_alternative<GridAdvance::Step>(outcome))
        return plan.base.matches(m_screen);
    // Columns over the draws on screen: those draws must still be there.
    return plan.base.sameDraws(m_screen);
}

GridPlanner::Screen GridPlanner::screenOf(GridJobOutcome outcome, const Plan &plan)
{
    const auto *over = std::get_if<GridOverScreen>(&outcome);
    if (const auto *built = over ? &over->grid : std::get_if<OmissionGrid>(&outcome)) {
        m_screenCount = plan.count;
        if (plan.kind == GridJob::Kind::Full)
            m_storedFiles = qint64(built->files.size());
    } else if (std::holds_alternative<GridAdvance::Step>(outcome)) {
        m_screenCount = plan.count;
    }
    Screen s;
    s.outcome = std::move(outcome);
    s.kind = plan.kind;
    s.range = plan.range;
    s.keepSelection = plan.keepSelection;
    s.newDraws = movesOn(plan.kind);
    s.droppedFiles = plan.droppedFiles;
    s.droppedDrawColumns = plan.droppedDrawColumns;
    return s;
}

void GridPlanner::put(OmissionGrid &grid, Screen s, const InPlaceMove *permission)
{
    if (auto *built = std::get_if<OmissionGrid>(&s.outcome)) {
        keepStars(*built, grid, s);
        grid = std::move(*built);
        return;
    }
    if (auto *over = std::get_if<GridOverScreen>(&s.outcome)) {
        // The draws on screen stay where they lie and move on by the newer ones.
        DrawRows draws = std::move(grid.draws);
        draws.removeFirst(over->dropped);
        draws.append(over->grid.draws);
        over->grid.draws = std::move(draws);
        keepStars(over->grid, grid, s);
        grid = std::move(over->grid);
        return;
    }
    if (const auto *step = std::get_if<GridAdvance::Step>(&s.outcome)) {
        GridAdvance::apply(grid, *step, permission);
    } else {
        grid.files = std::move(std::get<std::vector<OmissionColumn>>(s.outcome));
        grid.range = s.range;
    }
    keepStars(grid, grid, s);
}

bool GridPlanner::keepsShape(const OmissionGrid &grid, const Screen &s)
{
    qsizetype draws = grid.draws.size();
    size_t files = grid.files.size();
    if (const auto *built = std::get_if<OmissionGrid>(&s.outcome)) {
        draws = built->draws.size();
        files = built->files.size();
    } else if (const auto *over = std::get_if<GridOverScreen>(&s.outcome)) {
        draws += over->grid.draws.size() - over->dropped;
        files = over->grid.files.size();
    } else if (const auto *step = std::get_if<GridAdvance::Step>(&s.outcome)) {
        draws += step->added.size() - step->dropped;
    } else {
        files = std::get<std::vector<OmissionColumn>>(s.outcome).size();
    }
    return draws == grid.draws.size() && files == grid.files.size();
}
