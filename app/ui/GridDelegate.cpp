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
    if (textWidth(look.text, option, look.small ? &font : nullptr) > textRect.width()) {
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

int GridDelegate::textWidth(const QString &text, const QStyleOptionViewItem &option,
                            const QFont *small) const
{
    if (option.font != m_measuredFont || m_widths[0].size() + m_widths[1].size() > 4096) {
        m_measuredFont = option.font;
        m_widths[0].clear();
        m_widths[1].clear();
    }
    QHash<QString, int> &widths = m_widths[small != nullptr];
    const auto known = widths.constFind(text);
    if (known != widths.cend())
        return *known;
    const QFontMetrics metrics = small ? QFontMetrics(*small) : option.fontMetrics;
    return *widths.insert(text, metrics.horizontalAdvance(text));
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
