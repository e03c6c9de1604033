#pragma once

#include "app/ui/Form1.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/OmissionModel.h"

#include <QHeaderView>
#include <QTest>

// Mouse actions on the cells of a shown Form1's grid, by grid row and column (row 0 the header).
namespace GridClicks {

// The part of the grid that shows the column: the frozen view for the draw columns.
inline FrozenTableView *gridOf(const Form1 &form)
{
    return form.findChild<FrozenTableView *>(QStringLiteral("fg"));
}

inline QAbstractItemView *viewFor(Form1 &form, int col)
{
    FrozenTableView *fg = gridOf(form);
    return col < fg->frozenColumns() ? static_cast<QAbstractItemView *>(fg->frozenView()) : fg;
}

// The widget that receives the mouse for the cell, and the cell's centre in it.
inline std::pair<QWidget *, QPoint> target(Form1 &form, int gridRow, int col)
{
    if (gridRow == 0) {
        QHeaderView *header = gridOf(form)->horizontalHeader();
        return {header->viewport(),
                QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                       header->height() / 2)};
    }
    const QModelIndex index = form.model()->indexOf(gridRow, col);
    if (col >= gridOf(form)->frozenColumns())
        gridOf(form)->scrollTo(index);
    QAbstractItemView *view = viewFor(form, col);
    return {view->viewport(), view->visualRect(index).center()};
}

inline void click(Form1 &form, int gridRow, int col)
{
    auto [widget, pos] = target(form, gridRow, col);
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
}

inline void doubleClick(Form1 &form, int gridRow, int col)
{
    // What a real double click delivers: press, release, double click, release.
    auto [widget, pos] = target(form, gridRow, col);
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

inline void rightPress(Form1 &form, int gridRow, int col)
{
    auto [widget, pos] = target(form, gridRow, col);
    QTest::mousePress(widget, Qt::RightButton, {}, pos);
}

inline void rightRelease(Form1 &form, int gridRow, int col)
{
    auto [widget, pos] = target(form, gridRow, col);
    QTest::mouseRelease(widget, Qt::RightButton, {}, pos);
}

// The grid cell that is current, as (column, grid row).
inline QPoint current(const Form1 &form)
{
    const QModelIndex index = gridOf(form)->currentIndex();
    return index.isValid() ? QPoint(index.column(), OmissionModel::gridRow(index)) : QPoint(-1, -1);
}

} // namespace GridClicks
