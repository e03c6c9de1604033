#pragma once

#include <QStyledItemDelegate>

// Paints the cells of the omission grid. A selected hit keeps its red, with the selection drawn
// as a frame: a selected row must still show which of its cells are hits. A text colour of the
// model's on the grid's own background (the marker's blue) is made readable on a dark desktop.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
