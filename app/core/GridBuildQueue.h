#pragma once

#include "app/core/DatabaseWrite.h"
#include "app/core/GridJob.h"
#include "app/core/InPlaceMove.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <optional>

// Runs the window's grid builds and its writes to the database one after the other on a thread
// of their own and hands the result back on the thread that owns the queue: a build asked for
// after a write reads what it wrote. Only the newest build counts: one whose turn comes after a
// newer one was asked for is skipped, and the result of an older one is dropped. Every write
// runs.
class GridBuildQueue : public QObject
{
    Q_OBJECT
public:
    using Finished = std::function<void(Result<GridJobOutcome>)>;

    // `finished` gets the result of the newest build, on this object's thread.
    GridBuildQueue(const QString &home, Finished finished, QObject *parent = nullptr);
    // Waits for the build under way and every write; builds not begun are dropped, and so is
    // what the writes would have run afterwards.
    ~GridBuildQueue() override;

    // Starts the job off this thread; it becomes the newest.
    void start(GridJob job);
    // Runs the job here and now and gives its result; it becomes the newest, so the result of a
    // build still under way is dropped.
    Result<GridJobOutcome> runHere(const GridJob &job);
    // Leave to move the grid on screen's words in place: none while a build started here is
    // waiting, running or has not come back yet, as it may hold those words.
    std::optional<InPlaceMove> inPlaceMove() const;

    // Queues the write behind the builds and writes asked for before it.
    void write(DatabaseWrite write);
    // Whether a write asked for has not come back yet (what it returned not run).
    bool writing() const { return m_writes > 0; }

private:
    void deliver(quint64 number, std::optional<Result<GridJobOutcome>> outcome);

    QString m_home;
    Finished m_finished;
    std::atomic<quint64> m_newest{0};
    int m_started = 0; // builds started and not yet back, counted on this object's thread
    int m_writes = 0;  // writes likewise
    QThreadPool m_pool;
};
