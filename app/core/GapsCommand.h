#pragma once

#include "app/core/CommandLine.h"
#include "storage/Period.h"

#include <QByteArrayView>
#include <QDate>
#include <functional>

// The periods missing between the first and the newest stored draw, from the stored periods in
// text order (draw order for the form yyyymmdd-nnn; periods of any other form are passed over).
// Inside a day with stored draws each number from 001 (on the first day, from its first stored
// draw) up to the day's highest stored number that is not stored, as yyyymmdd-nnn; a day with no
// stored draw at all as yyyymmdd alone.
class GapFinder
{
public:
    explicit GapFinder(std::function<void(const QString &)> missing);
    void add(QByteArrayView period);
    // The same for a period read already; no period is passed over.
    void add(const Period &period);

private:
    void missingNumbers(int from, int to);

    std::function<void(const QString &)> m_missing;
    QDate m_day; // of the newest period so far; invalid before the first
    QString m_dayText;
    int m_number = 0;
    qint64 m_last = -2; // the key of the last period taken
    // The day of the last period, so that a day's draws read its date once.
    qint64 m_lastDayKey = -1;
    QDate m_lastDay;
};

// Writes the missing periods one a line, oldest first (nothing when there is no gap). Fails when
// the database cannot be read.
Status runGaps(const CommandLine &options, QIODevice &out);
