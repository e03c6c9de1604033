#include "FrozenTableView.h"

#include <QHeaderView>
#include <QScrollBar>

FrozenTableView::FrozenTableView(int frozenColumns, QWidget *parent)
    : QTableView(parent), m_frozenColumns(frozenColumns), m_frozen(new QTableView(this))
{
    m_frozen->setFocusPolicy(Qt::NoFocus);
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
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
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
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    updateFrozenGeometry();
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
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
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

void FrozenTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() >= m_frozenColumns)
        QTableView::scrollTo(index, hint);
    else if (index.isValid())
        QTableView::scrollTo(model()->index(index.row(), horizontalScrollBar()->value() > 0
                                                             ? m_frozenColumns
                                                             : index.column()),
                             hint);
}

void FrozenTableView::updateFrozenGeometry()
{
    int width = 0;
    for (int col = 0; col < m_frozenColumns && model() && col < model()->columnCount(); ++col)
        width += columnWidth(col);
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
}
