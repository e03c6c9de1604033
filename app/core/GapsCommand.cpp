/*
 * Finds holes in a sequence of stored periods by comparing each one with the period before it.
 * GapFinder keeps the newest day and number seen and reports each missing period through its
 * callback; runGaps feeds it from the database, gathers the reports and writes them as rows.
 */
#include "app/core/GapsCommand.h"

#include "app/core/TableWriter.h"
#include "storage/Database.h"
#include "storage/DrawReader.h"

using namespace Qt::StringLiterals;

GapFinder::GapFinder(std::function<void(const QString &)> missing) : m_missing(std::move(missing))
{
}

void GapFinder::missingNumbers(int from, int to)
{
    // `to` is excluded: 005 followed by 008 calls this with 6 and 8 and reports 006 and 007. An
    // empty range reports nothing.
    for (int n = from; n < to; ++n)
        m_missing(m_dayText + u'-' + QString::number(n).rightJustified(3, u'0'));
}

void GapFinder::add(QByteArrayView period)
{
    add(Period::ofForm(period));
}

void GapFinder::add(const Period &period)
{
    if (period.isNull())
        return;
    // The draw after the last one on the same day, as most are: nothing missing, no date to read.
    if (period.key() == m_last + 1 && period.number() != 0) {
        // m_day and m_dayText stay as they are, since the day has not changed. Number 0 is kept
        // out above because the key after number 999 belongs to the next thousand.
        m_number = period.number();
        m_last = period.key();
        return;
    }
    const qint64 dayKey = period.key() / 1000;
    if (dayKey != m_lastDayKey) {
        m_lastDayKey = dayKey;
        m_lastDay = period.date();
    }
    const QDate day = m_lastDay;
    const int number = period.number();
    if (!day.isValid() || (m_day.isValid() && day < m_day))
        return;
    // The first period only sets the starting point, so numbers before it do not count as missing.
    if (!m_day.isValid()) {
        m_day = day;
        m_dayText = period.dayText();
    } else if (day == m_day) {
        missingNumbers(m_number + 1, number);
    } else {
        for (QDate d = m_day.addDays(1); d < day; d = d.addDays(1))
            m_missing(Period(d, 0).dayText());
        m_day = day;
        m_dayText = period.dayText();
        missingNumbers(1, number);
    }
    m_number = number;
    m_last = period.key();
}

Status runGaps(const CommandLine &options, QIODevice &out)
{
    const Database db(options.home);
    if (Status s = db.ensure(); !s)
        return s;
    // Gathered first, so a failed read writes nothing.
    QStringList missing;
    GapFinder gaps([&](const QString &period) { missing << period; });
    if (Status s = DrawReader(db).eachPeriod([&](QByteArrayView p) { gaps.add(p); }); !s)
        return s;
    TableWriter w(out, TableWriter::Format::Tsv);
    for (const QString &period : missing) {
        w.text(period);
        w.endRow();
    }
    return w.finish();
}
