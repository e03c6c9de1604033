#include "app/ui/GridController.h"

#include "app/core/GridBuildQueue.h"
#include "app/ui/EventHook.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/GridKeyboard.h"
#include "app/ui/KeptSelection.h"
#include "app/ui/OmissionModel.h"
#include "app/ui/ReadingPlace.h"
#include "support/ui/MessageSeam.h"
#include "support/ui/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

GridController::GridController(const QString &home, MessageSeam &messages, const Controls &controls,
                               QObject *parent)
    : QObject(parent), m_home(home), m_messages(messages), m_c(controls),
      m_model(new OmissionModel(this)), m_planner(m_model->grid()),
      m_queue(new GridBuildQueue(
          home, [this](Result<GridJobOutcome> outcome) { take(std::move(outcome)); }, this))
{
    m_c.fg->setModel(m_model);
    connect(m_c.cbx2, &QComboBox::currentIndexChanged, this,
            &GridController::onSelectionModeChosen);
    connect(m_c.delthis, &QAction::triggered, this, &GridController::requestDeletion);
    connect(m_c.delqihao, &QAction::triggered, this, &GridController::requestDrawRemoval);
    connectMouse();
    // The keys for what the mouse does.
    new GridKeyboard({m_c.fg, m_model},
                     {[this] { chooseCurrentCell(); },
                      [this](int gridRow, int column) { return menuAt(gridRow, column); }},
                     this);
}

// The queue goes first: a build under way hands nothing to a controller half torn down.
GridController::~GridController()
{
    delete m_queue;
}

const OmissionGrid &GridController::grid() const
{
    return m_model->grid();
}

void GridController::resetSelectionModes()
{
    m_c.cbx2->blockSignals(true);
    m_c.cbx2->clear();
    m_c.cbx2->addItems({u"按行选择"_s, u"按列选择"_s, u"自由选择"_s});
    m_c.cbx2->blockSignals(false);
    m_c.cbx2->setCurrentIndex(0);
    onSelectionModeChosen(0);
}

void GridController::onSelectionModeChosen(int index)
{
    static const QAbstractItemView::SelectionBehavior behaviours[] = {
        QAbstractItemView::SelectRows, QAbstractItemView::SelectColumns,
        QAbstractItemView::SelectItems};
    if (index < 0 || index > 2)
        return;
    m_c.fg->setSelectionBehavior(behaviours[index]);
    m_c.fg->setSelectionMode(index == 2 ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    m_c.fg->refreshFrozenColumns();
}

bool GridController::buildGrid()
{
    const auto count = DrawCount::parse(m_c.drawCount->text());
    if (!count) {
        m_messages.show(MessageSeam::Icon::Critical, count.error());
        return false;
    }
    return run(m_planner.load(*count));
}

bool GridController::Resetfg()
{
    return run(m_planner.newDraws());
}

void GridController::showRange(const FileRangeRequest &range)
{
    run(m_planner.showRange(range));
}

bool GridController::building() const
{
    return m_planner.building() || m_queue->writing();
}

void GridController::write(DatabaseWrite write)
{
    m_c.delthis->setEnabled(false);
    m_queue->write([this, write = std::move(write)](const Database &db) {
        std::function<void()> then = write(db);
        return [this, then = std::move(then)] {
            m_c.delthis->setEnabled(!m_queue->writing());
            if (then)
                then();
        };
    });
}

void GridController::removeDeletedFile(int fileId)
{
    present(
        [&] {
            m_model->removeDeletedFile(fileId);
            // The views keep their rows; the selection goes as with any other new grid.
            m_c.fg->selectionModel()->reset();
        },
        false);
    run(m_planner.fileDeleted(fileId));
}

bool GridController::rebuildAfterRemoval()
{
    return run(m_planner.drawRemoved());
}

void GridController::takeAddedFile(int fileId)
{
    m_model->takeAddedFile(fileId);
    run(m_planner.fileAdded(fileId));
}

bool GridController::run(std::optional<GridPlanner::Build> build)
{
    if (!build)
        return false;
    // While a write is under way a build here could read before or after it: behind it, it
    // reads after.
    if (!build->here || m_queue->writing()) {
        m_queue->start(std::move(build->job));
        return true;
    }
    return take(m_queue->runHere(build->job));
}

bool GridController::take(Result<GridJobOutcome> outcome)
{
    GridPlanner::Reply reply =
        m_planner.finished(std::move(outcome), [this](const GridPlanner::Notice &notice) {
            m_messages.show(notice.critical ? MessageSeam::Icon::Critical : MessageSeam::Icon::None,
                            notice.text);
        });
    if (reply.screen)
        showScreen(std::move(*reply.screen));
    if (reply.done)
        emit gridBuilt();
    const bool next = run(std::move(reply.next));
    return reply.ok && (reply.screen || next);
}

void GridController::showScreen(GridPlanner::Screen screen)
{
    const GridJob::Kind kind = screen.kind;
    const PositionPair pair = screen.range.pair;
    const bool keepSelection = screen.keepSelection;
    const bool newDraws = screen.newDraws;
    const bool keepsShape = GridPlanner::keepsShape(grid(), screen);
    present(
        [&] {
            const bool reset = m_model->editGrid(
                [&](OmissionGrid &g) {
                    const auto permission = m_queue->inPlaceMove();
                    GridPlanner::put(g, std::move(screen), permission ? &*permission : nullptr);
                },
                keepsShape);
            // The views kept their rows; the selection goes as after a reset (present() puts
            // back what it keeps).
            if (!reset)
                m_c.fg->selectionModel()->reset();
        },
        keepSelection, newDraws);
    if (kind == GridJob::Kind::Full)
        emit fullBuildShown();
    else if (kind == GridJob::Kind::Range)
        emit rangeShown(pair);
}

void GridController::show(OmissionGrid built, bool keepSelection)
{
    present([&] { m_model->setGrid(std::move(built)); }, keepSelection);
}

void GridController::present(const std::function<void()> &change, bool keepSelection, bool newDraws)
{
    FrozenTableView *fg = m_c.fg;
    const int sideways = fg->horizontalScrollBar()->value();
    const std::optional<KeptSelection> kept =
        keepSelection ? std::optional<KeptSelection>(std::in_place, *fg, grid()) : std::nullopt;
    // New draws leave the user reading older rows where he is.
    std::optional<ReadingPlace> reading = newDraws ? ReadingPlace::of(*fg, grid()) : std::nullopt;
    if (reading && reading->showedNewestDraw())
        reading.reset();
    // A new grid's file columns come at the header's default width, so that a thousand of them
    // need no setting one by one (each a pass through the style).
    QHeaderView *header = fg->horizontalHeader();
    if (header->defaultSectionSize() != twips(450))
        header->setDefaultSectionSize(twips(450));
    change();
    const auto setWidth = [fg](int col, int width) {
        if (fg->columnWidth(col) != width)
            fg->setColumnWidth(col, width);
    };
    // Wide enough for a whole period in the font at hand.
    setWidth(0, std::max(twips(1200),
                         fg->fontMetrics().horizontalAdvance(u"20110713-046"_s) + twips(180)));
    for (int col = 1; col < OmissionGrid::FixedColumns; ++col)
        setWidth(col, twips(300));
    for (int col = OmissionGrid::FixedColumns; col < m_model->columnCount(); ++col)
        setWidth(col, twips(450));
    fg->refreshFrozenColumns();
    if (kept)
        kept->restore(*fg, grid());
    if (reading) {
        reading->restore(*fg, grid());
        fg->horizontalScrollBar()->setValue(sideways);
    } else {
        showNewestDraw(sideways);
    }
    emit gridShown();
}

void GridController::showNewestDraw(int sideways)
{
    // As far down as the grid goes; a grid too short for the rows under the draws still shows
    // the newest draw.
    m_c.fg->scrollToBottom();
    if (!grid().draws.isEmpty())
        m_c.fg->scrollTo(m_model->indexOf(grid().largestRow() - 1, 0));
    m_c.fg->horizontalScrollBar()->setValue(sideways);
}

void GridController::connectMouse()
{
    FrozenTableView *fg = m_c.fg;
    connect(fg, &QAbstractItemView::clicked, this, &GridController::chooseCurrentCell);
    connect(fg->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { makeCellCurrent(0, column); });
    connect(fg, &QAbstractItemView::doubleClicked, this, &GridController::toggleCurrentMarker);
    connect(fg->frozenView(), &QAbstractItemView::doubleClicked, this,
            &GridController::toggleCurrentMarker);

    const auto cellOf = [](const QModelIndex &index) {
        return index.isValid() ? QPoint(index.column(), OmissionModel::gridRow(index))
                               : QPoint(-1, -1);
    };
    hookRightButton(fg->viewport(), [fg, cellOf](QPoint pos) { return cellOf(fg->indexAt(pos)); });
    hookRightButton(fg->frozenView()->viewport(),
                    [fg, cellOf](QPoint pos) { return cellOf(fg->frozenView()->indexAt(pos)); });
    hookRightButton(fg->horizontalHeader()->viewport(), [fg](QPoint pos) {
        const int column = fg->horizontalHeader()->logicalIndexAt(pos);
        return column >= 0 ? QPoint(column, 0) : QPoint(-1, -1);
    });
}

// The right button selects the cell under the pointer itself; its release decides on the menu.
// cellAt gives the grid column and row under a point, or (-1, -1).
void GridController::hookRightButton(QWidget *area, std::function<QPoint(QPoint)> cellAt)
{
    EventHook::install(area, [this, cellAt](QEvent *e) {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(e);
        if (mouse->button() != Qt::RightButton)
            return false;
        if (e->type() == QEvent::MouseButtonPress) {
            m_rightCell = cellAt(mouse->position().toPoint());
            makeCellCurrent(m_rightCell.y(), m_rightCell.x());
        } else {
            rightRelease(mouse->globalPosition().toPoint());
        }
        return true;
    });
}

void GridController::makeCellCurrent(int gridRow, int column)
{
    if (column < 0)
        return;
    if (gridRow > 0) {
        m_c.fg->setCurrentIndex(m_model->indexOf(gridRow, column));
    } else {
        // The header is no cell: keep the current row and the selection the header made.
        // The grid stays where it is: a current row the user never chose (the first, given by
        // the focus) would otherwise scroll the newest draws away.
        const QModelIndex cell = m_model->index(std::max(m_c.fg->currentIndex().row(), 0), column);
        if (!cell.isValid())
            return;
        QScrollBar *rows = m_c.fg->verticalScrollBar();
        const int top = rows->value();
        m_c.fg->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        rows->setValue(top);
    }
    chooseCurrentCell();
}

void GridController::chooseCurrentCell()
{
    if (const int id = grid().fileId(m_c.fg->currentIndex().column()))
        emit fileChosen(id);
}

void GridController::rightRelease(const QPoint &globalPos)
{
    const QPoint cell = std::exchange(m_rightCell, QPoint(-1, -1));
    // popup() returns at once; the chosen item arrives through its action.
    if (QMenu *menu = menuAt(cell.y(), cell.x()))
        menu->popup(globalPos);
}

QMenu *GridController::menuAt(int gridRow, int column) const
{
    if (grid().isFileColumn(column) && !grid().cellText(gridRow, column).isEmpty())
        return m_c.menuoffg;
    if (column == 0 && grid().isDrawRow(gridRow))
        return m_c.menuofqihao;
    return nullptr;
}

void GridController::toggleCurrentMarker()
{
    const QModelIndex current = m_c.fg->currentIndex();
    if (current.isValid() && OmissionModel::gridRow(current) == grid().markerRow())
        m_model->toggleMarker(current.column());
}

void GridController::requestDrawRemoval()
{
    const QModelIndex current = m_c.fg->currentIndex();
    const int row = current.isValid() ? OmissionModel::gridRow(current) : -1;
    if (current.column() == 0 && grid().isDrawRow(row))
        emit drawRemovalRequested(grid().draws.period(row - 1));
}

void GridController::requestDeletion()
{
    // The file is the one the column shows now, before anything can rebuild the grid.
    if (const int id = grid().fileId(m_c.fg->currentIndex().column()))
        emit deleteRequested(id);
}
