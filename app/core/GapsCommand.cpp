#include "GapsCommand.h"

#include "Database.h"
#include "DrawReader.h"
#include "DrawRows.h"
#include "TableWriter.h"

using namespace Qt::StringLiterals;

GapFinder::GapFinder(std::function<void(const QString &)> missing) : m_missing(std::move(missing))
{
}

void GapFinder::missingNumbers(int from, int to)
{
    for (int n = from; n < to; ++n)
        m_missing(m_dayText + u'-' + QString::number(n).rightJustified(3, u'0'));
}

void GapFinder::add(QByteArrayView period)
{
    if (const qint64 number = DrawRows::packedPeriod(period); number >= 0)
        add(number);
}

void GapFinder::add(qint64 period)
{
    // The draw after the last one on the same day, as most are: nothing missing, no date to read.
    if (period == m_last + 1 && period % 1000 != 0) {
        m_number = int(period % 1000);
        m_last = period;
        return;
    }
    const qint64 key = period / 1000;
    if (key != m_lastKey) {
        m_lastKey = key;
        m_lastKeyDay = QDate(int(key / 10000), int(key / 100 % 100), int(key % 100));
    }
    const QDate day = m_lastKeyDay;
    const int number = int(period % 1000);
    if (!day.isValid() || (m_day.isValid() && day < m_day))
        return;
    const auto dayText = [key] { return QString::number(key).rightJustified(8, u'0'); };
    if (!m_day.isValid()) {
        m_day = day;
        m_dayText = dayText();
    } else if (day == m_day) {
        missingNumbers(m_number + 1, number);
    } else {
        for (QDate d = m_day.addDays(1); d < day; d = d.addDays(1))
            m_missing(d.toString(u"yyyyMMdd"_s));
        m_day = day;
        m_dayText = dayText();
        missingNumbers(1, number);
    }
    m_number = number;
    m_last = period;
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
