#include "app/ui/ReadingPlace.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

std::optional<ReadingPlace> ReadingPlace::of(const QTableView &view, const OmissionGrid &grid)
{
    const int top = view.rowAt(0);
    if (grid.draws.isEmpty() || top < 0)
        return std::nullopt;
    ReadingPlace place;
    place.m_top = KeptSelection::keyOf(grid, top);
    place.m_inset = -view.rowViewportPosition(top);
    const int newest = int(grid.draws.size()) - 1;
    const int at = view.rowViewportPosition(newest);
    place.m_newestInView = at < view.viewport()->height() && at + view.rowHeight(newest) > 0;
    return place;
}

void ReadingPlace::restore(QTableView &view, const OmissionGrid &grid) const
{
    if (grid.draws.isEmpty())
        return;
    // Draws leave the grid at its top: when the one read has gone, the one now first is the
    // nearest to it.
    const int found = KeptSelection::rowOf(grid, m_top);
    const int row = std::max(found, 0);
    // Rows and scroll range as the new grid has them, not as the old one had.
    view.doItemsLayout();
    view.verticalScrollBar()->setValue(view.verticalHeader()->sectionPosition(row) +
                                       (found >= 0 ? m_inset : 0));
}
