#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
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
    // A cell's text laid out once in the view's font, or in `small` (the average row's), with its
    // width: a grid shows few distinct texts, and measuring or drawing one as plain text lays it
    // out anew each time.
    struct LaidOut
    {
        int width = 0;
        QStaticText text;
        qreal height = 0; // of the font's line
    };
    const LaidOut &laidOut(const QString &text, const QStyleOptionViewItem &option,
                           const QFont *small) const;
    void styledPaint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const;

    mutable QFont m_laidOutFont;                  // the view's font the texts were laid out in
    mutable QHash<QString, LaidOut> m_laidOut[2]; // in that font, in its small size
};
