// The builds of GridController: what each request asks for, whether it runs here or off the
// window's thread, and how its result reaches the screen.
#include "GridController.h"

#include "CodeIndex.h"
#include "Database.h"
#include "GridBuildQueue.h"
#include "GridBuilder.h"
#include "MessageSeam.h"
#include "OmissionModel.h"

#include <QLineEdit>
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

} // namespace

bool GridController::buildGrid()
{
    const auto count = DrawCount::parse(m_c.drawCount->text());
    if (!count) {
        m_messages.show(MessageSeam::Icon::Critical, count.error());
        return false;
    }
    m_drawCount = *count;
    Plan plan = fullPlan();
    plan.fallback = supersededPlan();
    return dispatch(std::move(plan));
}

bool GridController::Resetfg()
{
    // The build under way may have read the draws before the new ones came: it runs again.
    return dispatch(m_pending ? withNewDraws(*m_pending) : newDrawsPlan());
}

void GridController::showRange(const FileRangeRequest &range)
{
    Plan plan;
    plan.kind = GridJob::Kind::Range;
    plan.range = range;
    // The draws on screen, unless a build under way brings newer ones.
    plan.screenDraws = !m_pending || m_pending->screenDraws;
    plan.droppedFiles = grid().markedFiles;
    plan.fallback = supersededPlan();
    dispatch(std::move(plan));
}

void GridController::removeDeletedFile(int fileId)
{
    present([&] { m_model->editGrid([&](OmissionGrid &g) { g.removeDeletedFile(fileId); }); },
            false);
    // The build under way read the files before the deletion or after it: it runs again.
    if (m_pending)
        dispatch(withDeletion(*m_pending, fileId));
}

bool GridController::rebuildAfterRemoval()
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

void GridController::takeAddedFile(int fileId)
{
    m_model->takeAddedFile(fileId);
    // The build under way may have read the files before the new one: it runs again.
    if (m_pending)
        dispatch(withAddedFile(*m_pending, fileId));
}

std::shared_ptr<const GridController::Plan> GridController::supersededPlan() const
{
    return m_pending ? std::make_shared<const Plan>(*m_pending) : nullptr;
}

// The plan once new draws are stored: it reads them, and so does what it falls back on.
GridController::Plan GridController::withNewDraws(Plan plan) const
{
    // A window moving on or rebuilt from the grid on screen is asked for again as it stands now.
    if (plan.kind == GridJob::Kind::Advance || plan.kind == GridJob::Kind::Rebuild)
        return newDrawsPlan();
    plan.screenDraws = false;
    if (plan.fallback)
        plan.fallback = std::make_shared<const Plan>(withNewDraws(*plan.fallback));
    else if (!grid().draws.isEmpty())
        plan.fallback = std::make_shared<const Plan>(newDrawsPlan());
    return plan;
}

// The plan once a file is deleted: its range and stars move as the grid's did.
GridController::Plan GridController::withDeletion(Plan plan, int fileId) const
{
    if (plan.kind == GridJob::Kind::Advance || plan.kind == GridJob::Kind::Rebuild)
        return newDrawsPlan();
    if (plan.kind != GridJob::Kind::Full && plan.range.high >= fileId)
        --plan.range.high;
    plan.droppedFiles = afterDeletion(plan.droppedFiles, fileId);
    if (plan.fallback)
        plan.fallback = std::make_shared<const Plan>(withDeletion(*plan.fallback, fileId));
    return plan;
}

// The plan once a file is added: a range that ended at the last file takes it in.
GridController::Plan GridController::withAddedFile(Plan plan, int fileId) const
{
    if (plan.kind == GridJob::Kind::Advance || plan.kind == GridJob::Kind::Rebuild)
        return newDrawsPlan();
    if (plan.kind == GridJob::Kind::Range && plan.range.high == fileId - 1)
        plan.range.high = fileId;
    if (plan.fallback)
        plan.fallback = std::make_shared<const Plan>(withAddedFile(*plan.fallback, fileId));
    return plan;
}

GridController::Plan GridController::fullPlan() const
{
    Plan plan;
    plan.droppedFiles = grid().markedFiles;
    plan.droppedDrawColumns = grid().markedDrawColumns;
    return plan;
}

GridController::Plan GridController::newDrawsPlan() const
{
    // Nothing on screen yet (the load found no draws): build as the load does.
    if (grid().draws.isEmpty())
        return fullPlan();
    Plan plan;
    // The window moves on when the draws on screen are the count it shows.
    plan.kind = m_screenCount == m_drawCount ? GridJob::Kind::Advance : GridJob::Kind::Rebuild;
    plan.range = grid().range;
    plan.keepSelection = true;
    return plan;
}

bool GridController::dispatch(Plan plan)
{
    GridJob job = jobFor(plan);
    const bool here = cellsOf(job) <= m_syncLimit;
    m_pending = std::move(plan);
    if (here)
        return finish(m_queue->runHere(job));
    m_queue->start(std::move(job));
    return true;
}

GridJob GridController::jobFor(Plan &plan) const
{
    GridJob job;
    job.kind = plan.kind;
    job.count = plan.count = m_drawCount;
    job.range = plan.range;
    // What the screen holds now, to tell later whether the result still fits it.
    plan.base = GridAdvance::Base::of(grid(), m_drawCount);
    if (plan.kind == GridJob::Kind::Range && plan.screenDraws) {
        job.codes = twoCodes(grid().draws, plan.range.pair);
        if (plan.range.pair == grid().range.pair)
            job.shown = grid().files;
    }
    if (plan.kind == GridJob::Kind::Advance)
        job.base = plan.base;
    return job;
}

qint64 GridController::cellsOf(const GridJob &job) const
{
    const double draws = job.codes ? double(job.codes->size()) : double(job.count.value);
    double columns = double(std::max<qint64>(job.range.high - job.range.low + 1, 0));
    switch (job.kind) {
    case GridJob::Kind::Full: {
        const auto files = Database(m_home).countFiles();
        columns = files ? double(*files) : 0;
        break;
    }
    case GridJob::Kind::Advance:
        // A pass over the hit words of the grid on screen: a word costs some eight cells.
        return qint64(grid().draws.size()) * qint64(grid().files.size()) / 8;
    default:
        break;
    }
    return qint64(std::min(draws * (columns + OmissionGrid::FixedColumns), 1e18));
}

bool GridController::finish(Result<GridJobOutcome> outcome)
{
    if (!m_pending)
        return false;
    const Plan plan = *std::exchange(m_pending, std::nullopt);
    if (!outcome) {
        // Too few files for a range view is a notice; anything else an error.
        const bool tooFew =
            plan.kind == GridJob::Kind::Range && outcome.errorCode() == ErrorCode::OutOfRange;
        // An installation without draws is no error: the window's note over the grid says what
        // to set up (FirstStartNote).
        if (outcome.error() != GridBuilder::noDrawsMessage())
            m_messages.show(tooFew ? MessageSeam::Icon::None : MessageSeam::Icon::Critical,
                            outcome.error());
        if (plan.fallback)
            dispatch(*plan.fallback);
        else
            emit gridBuilt();
        return false;
    }
    if (!fitsScreen(*outcome, plan))
        return dispatch(plan.kind == GridJob::Kind::Advance ? newDrawsPlan() : plan);
    showOutcome(std::move(outcome.value()), plan);
    emit gridBuilt();
    return true;
}

bool GridController::fitsScreen(const GridJobOutcome &outcome, const Plan &plan) const
{
    if (std::holds_alternative<OmissionGrid>(outcome))
        return true;
    if (std::holds_alternative<GridAdvance::Step>(outcome))
        return plan.base.matches(grid());
    // Columns over the draws on screen: those draws must still be there.
    const qsizetype draws = grid().draws.size();
    return draws == plan.base.draws &&
           (draws == 0 || grid().draws.id(draws - 1) == plan.base.lastId);
}

void GridController::showOutcome(GridJobOutcome outcome, const Plan &plan)
{
    const bool newDraws =
        plan.kind == GridJob::Kind::Advance || plan.kind == GridJob::Kind::Rebuild;
    if (auto *built = std::get_if<OmissionGrid>(&outcome)) {
        keepStars(*built, grid(), plan);
        m_screenCount = plan.count;
        present([&] { m_model->setGrid(std::move(*built)); }, plan.keepSelection, newDraws);
    } else {
        present(
            [&] {
                m_model->editGrid([&](OmissionGrid &g) {
                    if (auto *step = std::get_if<GridAdvance::Step>(&outcome)) {
                        const auto held = m_queue->holdIfIdle();
                        GridAdvance::apply(g, *step, held.owns_lock());
                        m_screenCount = plan.count;
                    } else {
                        g.files = std::move(std::get<std::vector<OmissionColumn>>(outcome));
                        g.range = plan.range;
                    }
                    keepStars(g, g, plan);
                });
            },
            plan.keepSelection, newDraws);
    }
    if (plan.kind == GridJob::Kind::Full)
        emit fullBuildShown();
    else if (plan.kind == GridJob::Kind::Range)
        emit rangeShown(plan.range.pair);
}

void GridController::keepStars(OmissionGrid &built, const OmissionGrid &screen,
                               const Plan &plan) const
{
    // Copies first: `built` may be the grid on screen itself.
    const std::set<int> files = screen.markedFiles;
    std::set<int> columns = screen.markedDrawColumns;
    built.markedFiles.clear();
    for (int id : files) {
        if (!plan.droppedFiles.count(id) && built.columnOf(id) >= 0)
            built.markedFiles.insert(id);
    }
    for (int column : plan.droppedDrawColumns)
        columns.erase(column);
    built.markedDrawColumns = std::move(columns);
}
