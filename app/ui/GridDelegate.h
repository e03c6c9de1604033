#pragma once

#include <QStyledItemDelegate>

// Paints the cells of the omission grid. A selected hit keeps its red, with the selection drawn
// as a frame: a selected row must still show which of its cells are hits.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
