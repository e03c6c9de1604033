#pragma once

#include "storage/Draw.h"

#include <QList>
#include <QString>

// The draws a local results site publishes: the installation's newest draws as history, then
// generated ones. A draw's digits depend only on the seed and its period, so a stream started
// again with the same seed publishes the same results.
class DrawStream
{
public:
    static constexpr int DefaultDrawsPerDay = 120;

    explicit DrawStream(quint64 seed = 1, int drawsPerDay = DefaultDrawsPerDay)
        : m_seed(seed), m_drawsPerDay(drawsPerDay)
    {
    }

    // Draws already made, oldest first; the stream continues after the last one.
    void setHistory(const QList<Draw> &draws);
    // The draws of a day the stream publishes, 1 to 999.
    void setDrawsPerDay(int n) { m_drawsPerDay = n; }
    int drawsPerDay() const { return m_drawsPerDay; }
    // With no history: the stream continues after this period (yyyymmdd-nnn).
    void setStartAfter(const QString &period);

    // Publishes the next `count` draws.
    void publish(int count = 1);

    // Every draw published so far, oldest first.
    const QList<Draw> &draws() const { return m_draws; }
    QString lastPeriod() const;

    // The draw after `period`: the next number of the day, after the day's last the first of the
    // next day. Empty for a text that is not a period.
    static QString periodAfter(const QString &period, int drawsPerDay = DefaultDrawsPerDay);
    QString digitsFor(const QString &period) const;

private:
    quint64 m_seed;
    int m_drawsPerDay;
    QString m_startAfter;
    QList<Draw> m_draws;
};
