#pragma once

#include "app/core/GridJob.h"
#include "app/core/InPlaceMove.h"
#include "app/core/OmissionGrid.h"
#include "support/Result.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>

// The builds of the window's grid, planned without a widget: each request (a load, new draws, a
// range view, a file deleted or added, a draw taken out) gives the job to run and whether it
// runs at once or off the window's thread; each result gives what goes on screen, the notice to
// show and the job to run next. A request made while a build is under way wins over it and keeps
// what happened meanwhile: stars toggled, a file deleted, draws stored. A request that fails
// leaves what it won over to reach the screen. It reads the grid on screen, never the database.
class GridPlanner
{
public:
    // Builds of up to this many cells (draws times columns) run at once, in a few milliseconds.
    static constexpr qint64 DefaultSyncCells = 1'000'000;

    // A job to run, and where: here and now, or off the window's thread.
    struct Build
    {
        GridJob job;
        bool here = false;
    };
    // What a result changes on screen (put()).
    struct Screen
    {
        GridJobOutcome outcome;
        GridJob::Kind kind = GridJob::Kind::Full;
        FileRangeRequest range;
        bool keepSelection = false;
        // The draws on screen changed: whoever reads older rows stays on them.
        bool newDraws = false;
        // Stars on screen when it was asked for that it drops; stars toggled since stay.
        std::set<int> droppedFiles;
        std::set<int> droppedDrawColumns;
    };
    struct Notice
    {
        bool critical = false; // an error; otherwise a plain notice
        QString text;
    };
    struct Reply
    {
        bool ok = false; // the job succeeded (its result may still be built again)
        std::optional<Screen> screen;
        // Whether the build asked for last is done: its grid on screen or its failure told.
        bool done = false;
        std::optional<Build> next;
    };

    // `screen` is the grid on screen; it must outlive the planner.
    explicit GridPlanner(const OmissionGrid &screen);

    // The load: every stored file at positions 4 and 5 for the count.
    Build load(DrawCount count);
    // Draws were stored: the grid on screen follows them (its count, range and pair), moving on
    // where it can.
    Build newDraws();
    // 验证: the files of the range at its pair over the draws on screen.
    Build showRange(const FileRangeRequest &range);
    // A file was deleted and the grid on screen has dropped its column: a build under way runs
    // again with the numbers moved down.
    std::optional<Build> fileDeleted(int fileId);
    // A file was added after the last one: a build under way runs again to take it in.
    std::optional<Build> fileAdded(int fileId);
    // A stored draw was taken out: the grid is read again.
    Build drawRemoved();
    // The result of the job given last. A failure is told through `tell` before anything else
    // is asked for, as it would be when the job ran at once.
    Reply finished(Result<GridJobOutcome> outcome, const std::function<void(const Notice &)> &tell);

    // Puts a result on the grid on screen; the words of a window moving on move where they lie
    // when `permission` allows it.
    static void put(OmissionGrid &grid, Screen screen, const InPlaceMove *permission);
    // Whether putting the result on the grid keeps its number of draws and of file columns: the
    // views then need only repaint its cells, not lay out every row again.
    static bool keepsShape(const OmissionGrid &grid, const Screen &screen);

    // Whether a build asked for has neither reached the screen nor failed yet.
    bool building() const { return m_pending.has_value(); }
    // Builds of more cells than this run off the window's thread (0: every build).
    void setSyncLimit(qint64 cells) { m_syncLimit = cells; }

private:
    // A build asked for, kept until its result is on screen so that a later request or a
    // deletion can ask for it again.
    struct Plan
    {
        GridJob::Kind kind = GridJob::Kind::Full;
        FileRangeRequest range;
        bool screenDraws = false; // Range: against the draws on screen
        bool keepSelection = false;
        std::set<int> droppedFiles;
        std::set<int> droppedDrawColumns;
        // What the running build was made of, to tell whether its result still fits the screen.
        DrawCount count;
        GridAdvance::Base base;
        // What belongs on screen should it fail: the request it won over, the draws stored since.
        std::shared_ptr<const Plan> fallback;
    };

    Plan fullPlan() const;
    Plan newDrawsPlan() const;
    std::shared_ptr<const Plan> supersededPlan() const;
    Plan withNewDraws(Plan plan) const;
    Plan withDeletion(Plan plan, int fileId) const;
    Plan withAddedFile(Plan plan, int fileId) const;
    Build dispatch(Plan plan);
    GridJob jobFor(Plan &plan) const;
    qint64 cellsOf(const GridJob &job) const;
    bool fitsScreen(const GridJobOutcome &outcome, const Plan &plan) const;
    Screen screenOf(GridJobOutcome outcome, const Plan &plan);

    const OmissionGrid &m_screen;
    DrawCount m_drawCount;      // recent draws of the grid on screen, as the last load asked
    DrawCount m_screenCount{0}; // the count the draws on screen were read for
    // The stored files as the builds and the window's changes tell them, for where a load runs;
    // none before the first load.
    std::optional<qint64> m_storedFiles;
    std::optional<Plan> m_pending;
    qint64 m_syncLimit = DefaultSyncCells;
};
