/*
 * Numbers builds from m_newest and checks the number twice: on the pool's thread before the work,
 * and on this object's thread before the handover. If 2 and 3 are asked for while 1 runs, 2 is
 * skipped, 1 is dropped on delivery and 3 reaches m_finished.
 */
#include "GridBuildQueue.h"

#include <QMetaObject>

GridBuildQueue::GridBuildQueue(const QString &home, Finished finished, QObject *parent)
    : QObject(parent), m_home(home), m_finished(std::move(finished))
{
    // One build at a time: each spreads over the cores itself.
    m_pool.setMaxThreadCount(1);
}

GridBuildQueue::~GridBuildQueue()
{
    // Clearing first leaves only the running build to wait for; its task uses this object's
    // members.
    m_pool.clear();
    m_pool.waitForDone();
}

void GridBuildQueue::start(GridJob job)
{
    const quint64 number = ++m_newest;
    m_pool.start([this, number, job = std::move(job)] {
        std::unique_lock running(m_running);
        if (number != m_newest)
            return;
        Result<GridJobOutcome> outcome = runGridJob(Database(m_home), job);
        // Done with the grid on screen before the result can reach it.
        running.unlock();
        QMetaObject::invokeMethod(
            this,
            [this, number, outcome = std::move(outcome)]() mutable {
                deliver(number, std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

Result<GridJobOutcome> GridBuildQueue::runHere(const GridJob &job)
{
    // Outdates queued builds without waiting for a running one.
    ++m_newest;
    return runGridJob(Database(m_home), job);
}

void GridBuildQueue::deliver(quint64 number, Result<GridJobOutcome> outcome)
{
    if (number == m_newest)
        m_finished(std::move(outcome));
}
