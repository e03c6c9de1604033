/*
 * Continues a list of draws period by period. publish derives each new period from lastPeriod and
 * its digits from seed and period alone, so the result does not depend on how many draws were
 * published before.
 */
#include "tools/site/DrawStream.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// SplitMix64: a small, well-mixed hash, the same on every platform.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

void DrawStream::setHistory(const QList<Draw> &draws)
{
    m_draws = draws;
}

void DrawStream::setStartAfter(const QString &period)
{
    m_startAfter = period;
}

QString DrawStream::lastPeriod() const
{
    // History and published draws win over the start period, which counts only while the list is
    // empty.
    return m_draws.isEmpty() ? m_startAfter : m_draws.last().period;
}

void DrawStream::publish(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString period = periodAfter(lastPeriod(), m_drawsPerDay);
        // Without a valid period to continue from, nothing is added.
        if (period.isEmpty())
            return;
        m_draws.append(Draw{0, period, digitsFor(period)});
    }
}

QString DrawStream::periodAfter(const QString &period, int drawsPerDay)
{
    // The length is checked first, so reading position 8 stays in range.
    if (period.size() != 12 || period[8] != u'-')
        return {};
    QDate date = QDate::fromString(period.left(8), u"yyyyMMdd"_s);
    bool ok = false;
    int number = period.right(3).toInt(&ok);
    if (!date.isValid() || !ok || number < 0)
        return {};
    // With 120 a day, 20261203-120 becomes 20261204-001.
    if (++number > drawsPerDay) {
        date = date.addDays(1);
        number = 1;
    }
    return date.toString(u"yyyyMMdd"_s) + u'-' + QString::number(number).rightJustified(3, u'0');
}

QString DrawStream::digitsFor(const QString &period) const
{
    quint64 h = m_seed;
    for (QChar c : period)
        h = mix(h ^ c.unicode());
    QString digits;
    for (int i = 0; i < 5; ++i) {
        digits += QChar(u'0' + int(h % 10));
        h /= 10;
    }
    return digits;
}
