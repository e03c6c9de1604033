// Form1: building the grid and showing it.
#include "Database.h"
#include "Form1.h"
#include "FrozenTableView.h"
#include "GridBuilder.h"
#include "KeptSelection.h"
#include "MessageSeam.h"
#include "OmissionModel.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

const OmissionGrid &Form1::grid() const
{
    return m_model->grid();
}

QString Form1::lastStoredPeriod() const
{
    return grid().lastStoredPeriod();
}

bool Form1::buildGrid()
{
    const auto count = GridBuilder::drawCount(fe2[4]->text());
    if (!count) {
        m_messages->show(MessageSeam::Icon::Critical, count.error());
        return false;
    }
    m_drawCount = *count;
    return showFullBuild();
}

bool Form1::showFullBuild()
{
    auto built = GridBuilder::fullBuild(Database(m_home), m_drawCount);
    if (!built) {
        m_messages->show(MessageSeam::Icon::Critical, built.error());
        return false;
    }
    fe2[3]->setText(QString::number(built->range.high));
    showGrid(std::move(built.value()), false);
    return true;
}

bool Form1::Resetfg()
{
    // Nothing on screen yet (the load found no draws): build as the load does.
    if (grid().draws.isEmpty())
        return showFullBuild();
    auto built =
        GridBuilder::rebuild(Database(m_home), m_drawCount, grid().range, grid().fileMarkers());
    if (!built) {
        m_messages->show(MessageSeam::Icon::Critical, built.error());
        return false;
    }
    showGrid(std::move(built.value()), true);
    return true;
}

void Form1::showGrid(OmissionGrid built, bool keepSelection)
{
    const int sideways = fg->horizontalScrollBar()->value();
    const std::optional<KeptSelection> kept =
        keepSelection ? std::optional<KeptSelection>(std::in_place, *fg, grid()) : std::nullopt;
    m_model->setGrid(std::move(built));
    // Wide enough for a whole period in the font at hand.
    fg->setColumnWidth(
        0,
        std::max(twips(1200), fg->fontMetrics().horizontalAdvance(u"20110713-046"_s) + twips(180)));
    for (int col = 1; col < OmissionGrid::FixedColumns; ++col)
        fg->setColumnWidth(col, twips(300));
    for (int col = OmissionGrid::FixedColumns; col < m_model->columnCount(); ++col)
        fg->setColumnWidth(col, twips(450));
    fg->refreshFrozenColumns();
    if (kept)
        kept->restore(*fg, grid());
    showNewestDraw(sideways);
    Label5->setText(grid().statusText());
}

void Form1::showNewestDraw(int sideways)
{
    // As far down as the grid goes; a grid too short for the rows under the draws still shows
    // the newest draw.
    fg->scrollToBottom();
    if (!grid().draws.isEmpty())
        fg->scrollTo(m_model->indexOf(grid().largestRow() - 1, 0));
    fg->horizontalScrollBar()->setValue(sideways);
}
