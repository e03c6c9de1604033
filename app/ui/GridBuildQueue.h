#pragma once

#include "GridJob.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <mutex>

// Runs the window's grid builds one after the other on a thread of their own and hands the
// result back on the window's thread. Only the newest build counts: one whose turn comes after a
// newer one was asked for is skipped, and the result of an older one is dropped.
class GridBuildQueue : public QObject
{
    Q_OBJECT
public:
    using Finished = std::function<void(Result<GridJobOutcome>)>;

    // `finished` gets the result of the newest build, on this object's thread.
    GridBuildQueue(const QString &home, Finished finished, QObject *parent = nullptr);
    // Waits for the build under way; those not begun are dropped.
    ~GridBuildQueue() override;

    // Starts the job off this thread; it becomes the newest.
    void start(GridJob job);
    // Runs the job here and now and gives its result; it becomes the newest, so the result of a
    // build still under way is dropped.
    Result<GridJobOutcome> runHere(const GridJob &job);
    // Keeps builds from starting while held; holds nothing when one is under way. A build may be
    // reading the words of the grid on screen: only while this holds may they change in place.
    std::unique_lock<std::mutex> holdIfIdle()
    {
        return std::unique_lock(m_running, std::try_to_lock);
    }

private:
    void deliver(quint64 number, Result<GridJobOutcome> outcome);

    QString m_home;
    Finished m_finished;
    std::atomic<quint64> m_newest{0};
    std::mutex m_running; // held by the build under way
    QThreadPool m_pool;
};
