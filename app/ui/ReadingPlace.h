#pragma once

#include "app/core/OmissionGrid.h"
#include "app/ui/KeptSelection.h"

#include <optional>

class QTableView;

// Where the user reads the grid: the row at the top of the view, by its draw, and how far it is
// scrolled out. A new draw follows the newest row only when it was in view (as a log viewer
// does); otherwise the same draws stay where they were, however many older ones it pushed out.
class ReadingPlace
{
public:
    // Nothing when the grid shows no draws.
    static std::optional<ReadingPlace> of(const QTableView &view, const OmissionGrid &grid);
    // Whether any of the newest draw's row is in the view.
    bool showedNewestDraw() const { return m_newestInView; }
    // The same draw at the same height; the oldest draw shown when it has left the grid.
    void restore(QTableView &view, const OmissionGrid &grid) const;

private:
    KeptSelection::RowKey m_top;
    int m_inset = 0; // pixels of the top row above the view
    bool m_newestInView = true;
};
