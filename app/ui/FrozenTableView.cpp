#include "app/ui/FrozenTableView.h"

#include "app/ui/GridHeader.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>

FrozenTableView::FrozenTableView(int frozenColumns, QWidget *parent)
    : QTableView(parent), m_frozenColumns(frozenColumns), m_frozen(new QTableView(this))
{
    setHorizontalHeader(new GridHeader(this));
    // Over the header too: a header made after the frozen part would otherwise cover the frozen
    // part's own and show the numbers of the file columns scrolled under it.
    m_frozen->raise();
    m_frozen->setFocusPolicy(Qt::NoFocus);
    // Scrolling is the main part's: a current cell that changes (the first focus makes one) must
    // not scroll the frozen part on its own, which would drag the main part along.
    m_frozen->setAutoScroll(false);
    // Its own frame would push its rows down against the rows beside them.
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    viewport()->stackUnder(m_frozen);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            &FrozenTableView::onSectionResized);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) { m_frozen->setRowHeight(logical, newSize); });
    // The main part leads. The frozen part lays out on its own schedule: while its range is still
    // the old one it may clamp the position, which must not pull the main part along; once its
    // range changes it takes the main part's position again.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            &FrozenTableView::syncFrozenRows);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::rangeChanged, this,
            &FrozenTableView::syncFrozenRows);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            verticalScrollBar()->setValue(value);
    });
}

void FrozenTableView::syncFrozenRows()
{
    const QScopedValueRollback guard(m_syncing, true);
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenTableView::refreshFrozenColumns);
    refreshFrozenColumns();
}

void FrozenTableView::refreshFrozenColumns()
{
    if (!model())
        return;
    for (int col = 0; col < model()->columnCount(); ++col) {
        m_frozen->setColumnHidden(col, col >= m_frozenColumns);
        if (col < m_frozenColumns)
            m_frozen->setColumnWidth(col, columnWidth(col));
    }
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setFont(font());
    m_frozen->horizontalHeader()->setFont(horizontalHeader()->font());
    // Setting it goes over every row even when it stays the same.
    if (m_frozen->verticalHeader()->defaultSectionSize() != verticalHeader()->defaultSectionSize())
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    updateFrozenGeometry();
    m_frozen->doItemsLayout();
    syncFrozenRows();
}

void FrozenTableView::onSectionResized(int logicalIndex, int, int newSize)
{
    if (logicalIndex < m_frozenColumns) {
        m_frozen->setColumnWidth(logicalIndex, newSize);
        updateFrozenGeometry();
    }
}

void FrozenTableView::resizeEvent(QResizeEvent *event)
{
    // A view that showed its last rows keeps showing them; this also holds at the first showing,
    // when the rows were placed for a viewport of another size.
    QScrollBar *rows = verticalScrollBar();
    const bool atEnd = rows->value() == rows->maximum();
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
    if (atEnd)
        rows->setValue(rows->maximum());
}

QModelIndex FrozenTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep the cursor's cell out from under the frozen part when moving left.
    int frozenWidth = 0;
    for (int col = 0; col < m_frozenColumns; ++col)
        frozenWidth += columnWidth(col);
    if (cursorAction == MoveLeft && current.column() >= m_frozenColumns &&
        visualRect(current).topLeft().x() < frozenWidth) {
        const int newValue =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void FrozenTableView::keyPressEvent(QKeyEvent *event)
{
    const QPersistentModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (before != currentIndex())
        emit currentMovedByKey();
}

void FrozenTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    if (index.column() >= m_frozenColumns) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is in view whatever the sideways position: scroll up or down only.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void FrozenTableView::updateFrozenGeometry()
{
    int width = 0;
    for (int col = 0; col < m_frozenColumns && model() && col < model()->columnCount(); ++col)
        width += columnWidth(col);
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
}
