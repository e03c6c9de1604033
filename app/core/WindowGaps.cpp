#include "app/core/WindowGaps.h"

#include "app/core/GapsCommand.h"

using namespace Qt::StringLiterals;

WindowGaps WindowGaps::of(const OmissionGrid &grid)
{
    WindowGaps gaps;
    GapFinder finder([&gaps](const QString &missing) {
        gaps.missing << missing;
        ++(missing.size() == 8 ? gaps.days : gaps.draws);
    });
    // Periods kept as numbers need no text: a day's draws cost a comparison each. A row of
    // another form has no period and is passed over, as --gaps passes it over.
    for (qsizetype i = 0; i < grid.draws.size(); ++i)
        finder.add(grid.draws.periodOf(i));
    return gaps;
}

void WindowGaps::add(const QStringList &periods)
{
    bool added = false;
    for (const QString &p : periods) {
        if (!missing.contains(p)) {
            missing << p;
            ++(p.size() == 8 ? days : draws);
            added = true;
        }
    }
    // A day alone sorts before its draws, and both by date.
    if (added)
        missing.sort();
}

QString WindowGaps::summary() const
{
    QStringList parts;
    if (draws > 0)
        parts << u"%1 期"_s.arg(draws);
    if (days > 0)
        parts << u"%1 天"_s.arg(days);
    return parts.isEmpty() ? QString() : u"缺 "_s + parts.join(u' ');
}
