#include "app/core/GridBuildQueue.h"

#include <QMetaObject>

GridBuildQueue::GridBuildQueue(const QString &home, Finished finished, QObject *parent)
    : QObject(parent), m_home(home), m_finished(std::move(finished))
{
    // One build at a time: each spreads over the cores itself.
    m_pool.setMaxThreadCount(1);
}

GridBuildQueue::~GridBuildQueue()
{
    // A newer number than any build's: those not begun skip their work. A write is the user's
    // data and runs all the same.
    ++m_newest;
    m_pool.waitForDone();
}

void GridBuildQueue::start(GridJob job)
{
    const quint64 number = ++m_newest;
    ++m_started;
    m_pool.start([this, number, job = std::move(job)]() mutable {
        std::optional<Result<GridJobOutcome>> outcome;
        if (number == m_newest)
            outcome = runGridJob(Database(m_home), job);
        // Done with the words of the grid on screen before it counts as back.
        job = GridJob();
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
    ++m_newest;
    return runGridJob(Database(m_home), job);
}

void GridBuildQueue::write(DatabaseWrite write)
{
    ++m_writes;
    m_pool.start([this, write = std::move(write)] {
        std::function<void()> then = write(Database(m_home));
        QMetaObject::invokeMethod(
            this,
            [this, then = std::move(then)] {
                --m_writes;
                if (then)
                    then();
            },
            Qt::QueuedConnection);
    });
}

std::optional<InPlaceMove> GridBuildQueue::inPlaceMove() const
{
    if (m_started > 0)
        return std::nullopt;
    return InPlaceMove();
}

void GridBuildQueue::deliver(quint64 number, std::optional<Result<GridJobOutcome>> outcome)
{
    --m_started;
    if (outcome && number == m_newest)
        m_finished(std::move(*outcome));
}
