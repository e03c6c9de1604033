/*
 * Paints a section the usual way and then, if the model gives it a background, covers it with that
 * brush and draws the label again on top. The size hint is cached; an invalid QSize marks it as
 * due for measuring, which a change of font, style or section count brings about.
 */
#include "app/ui/GridHeader.h"

#include <QEvent>
#include <QPainter>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // As a table view's own header.
    setSectionsClickable(true);
    setHighlightSections(true);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { m_sizeHint = QSize(); });
}

QSize GridHeader::sizeHint() const
{
    if (!m_sizeHint.isValid())
        m_sizeHint = QHeaderView::sizeHint();
    return m_sizeHint;
}

void GridHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizeHint = QSize();
    QHeaderView::changeEvent(event);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!model())
        return;
    const QVariant background =
        model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole);
    // A section without a background yields an invalid variant, which cannot convert, and stays as
    // the base class painted it.
    if (!background.canConvert<QBrush>())
        return;
    painter->save();
    // The style sheet's painting may leave an empty clip behind.
    painter->setClipRect(rect);
    // The section's right and bottom lines stay.
    painter->fillRect(rect.adjusted(0, 0, -1, -1), background.value<QBrush>());
    painter->setPen(Qt::black);
    painter->setFont(font());
    painter->drawText(rect, Qt::AlignCenter,
                      model()->headerData(logicalIndex, orientation()).toString());
    painter->restore();
}
