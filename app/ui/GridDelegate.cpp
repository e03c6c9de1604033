#include "app/ui/GridDelegate.h"

#include "app/ui/Contrast.h"
#include "app/ui/OmissionModel.h"

#include <QApplication>
#include <QPainter>

namespace {

QPalette::ColorGroup groupOf(const QStyleOptionViewItem &option)
{
    return !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
           : option.state & QStyle::State_Active   ? QPalette::Active
                                                   : QPalette::Inactive;
}

void drawSelectionFrame(QPainter *painter, const QStyleOptionViewItem &option)
{
    painter->save();
    painter->setPen(QPen(option.palette.color(groupOf(option), QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const auto *model = qobject_cast<const OmissionModel *>(index.model());
    if (!model || (option.state & QStyle::State_HasFocus)) {
        styledPaint(painter, option, index);
        return;
    }
    const OmissionModel::CellLook look = model->look(OmissionModel::gridRow(index), index.column());
    QFont font = option.font;
    if (look.small)
        font.setPointSize(OmissionModel::SmallPointSize);
    // The style's text margin on either side, as the style would lay the text out.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics = look.small ? QFontMetrics(font) : option.fontMetrics;
    if (metrics.horizontalAdvance(look.text) > textRect.width()) {
        styledPaint(painter, option, index);
        return;
    }
    const QPalette::ColorGroup group = groupOf(option);
    const bool selected = option.state & QStyle::State_Selected;
    QColor text;
    if (look.background.isValid()) {
        painter->fillRect(option.rect, look.background);
        text = look.foreground;
    } else if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        text = option.palette.color(group, QPalette::HighlightedText);
    } else if (look.foreground.isValid()) {
        text = Contrast::readable(look.foreground, option.palette.color(group, QPalette::Base));
    } else {
        text = option.palette.color(group, QPalette::Text);
    }
    if (!look.text.isEmpty()) {
        painter->save();
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(textRect, Qt::AlignCenter, look.text);
        painter->restore();
    }
    if (selected && look.background.isValid())
        drawSelectionFrame(painter, option);
}

void GridDelegate::styledPaint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!(option.state & QStyle::State_Selected) || !index.data(Qt::BackgroundRole).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem unselected(option);
    unselected.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, unselected, index);
    drawSelectionFrame(painter, option);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(Qt::ForegroundRole).isValid() || index.data(Qt::BackgroundRole).isValid())
        return;
    const QColor base = option->palette.color(QPalette::Base);
    option->palette.setColor(QPalette::Text,
                             Contrast::readable(option->palette.color(QPalette::Text), base));
}
