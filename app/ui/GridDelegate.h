#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

// Paints the cells of the omission grid. A selected hit keeps its red, with the selection drawn
// as a frame: a selected row must still show which of its cells are hits. A text colour of the
// model's on the grid's own background (the marker's blue) is made readable on a dark desktop.
// Hundreds of cells are painted at each new grid: a cell is filled and its text drawn straight
// from the model's look, without the style's per-cell work; the current cell (its focus frame)
// and a text too wide for its cell (elided) go through the style as before.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // The width of a cell's text in the view's font, or in `small` (the average row's). A grid
    // shows few distinct texts, and measuring one lays it out anew each time.
    int textWidth(const QString &text, const QStyleOptionViewItem &option,
                  const QFont *small) const;
    void styledPaint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const;

    mutable QFont m_measuredFont;            // the view's font the widths were measured in
    mutable QHash<QString, int> m_widths[2]; // in that font, in its small size
};
