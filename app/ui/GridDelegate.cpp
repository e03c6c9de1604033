/*
 * Draws a cell along one of two routes. paint() fills the cell and draws cached text itself when
 * the index belongs to an OmissionModel, the cell lacks the focus and the text fits; otherwise
 * styledPaint() hands it to the base class, which takes its colours through initStyleOption(). On
 * both routes the model's background wins over the highlight, and a frame marks the selection.
 * laidOut() keeps the text layouts in mutable caches that the const paint calls share.
 */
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

// The pen is 2 wide and centred on its line, so the rectangle lies 1 inside the cell to keep the
// frame off the neighbours: a cell 100 wide gets lines at 1 and 99, covering 0 to 2 and 98 to 100.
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
    // The reference points into a cache that the next laidOut() call may clear or rehash, so it
    // must not be kept beyond this paint.
    const LaidOut &laid = laidOut(look.text, option, look.small ? &font : nullptr);
    // With a margin of 3 a cell 60 wide leaves 54: a text of 54 is drawn here, one of 55 goes to
    // the style.
    if (laid.width > textRect.width()) {
        styledPaint(painter, option, index);
        return;
    }
    const QPalette::ColorGroup group = groupOf(option);
    const bool selected = option.state & QStyle::State_Selected;
    QColor text;
    // The order decides: the model's background with its own foreground, then the selection's
    // colours, then the model's foreground adjusted to the base colour, then the palette's text
    // colour.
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
        // Centred as drawText() centres a line.
        const qreal x = textRect.x() + (textRect.width() - laid.text.size().width()) / 2;
        const qreal y = textRect.y() + (textRect.height() - laid.height) / 2;
        painter->drawStaticText(QPointF(x, y), laid.text);
        painter->restore();
    }
    if (selected && look.background.isValid())
        drawSelectionFrame(painter, option);
}

const GridDelegate::LaidOut &GridDelegate::laidOut(const QString &text,
                                                   const QStyleOptionViewItem &option,
                                                   const QFont *small) const
{
    // Both caches count towards the limit and are emptied together. The small font needs no check
    // of its own: paint() derives it from option.font with a fixed point size, so it changes only
    // along with that font.
    if (option.font != m_laidOutFont || m_laidOut[0].size() + m_laidOut[1].size() > 4096) {
        m_laidOutFont = option.font;
        m_laidOut[0].clear();
        m_laidOut[1].clear();
    }
    QHash<QString, LaidOut> &texts = m_laidOut[small != nullptr];
    const auto known = texts.constFind(text);
    if (known != texts.cend())
        return *known;
    const QFontMetrics metrics = small ? QFontMetrics(*small) : option.fontMetrics;
    // drawText() centres on the line's height, not on the laid-out text's (a pixel more).
    const qreal height =
        small ? QFontMetricsF(*small).height() : QFontMetricsF(option.font, option.widget).height();
    LaidOut laid{metrics.horizontalAdvance(text), QStaticText(text), height};
    // Without this QStaticText guesses the format and would draw a text that looks like markup as
    // rich text.
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.prepare(QTransform(), small ? *small : option.font);
    return *texts.insert(text, std::move(laid));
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
    // The base class has just put the model's foreground into the palette's Text, which is
    // adjusted below. Over a background from the model the colour stays as given, since Base is
    // not what lies behind it.
    if (!index.data(Qt::ForegroundRole).isValid() || index.data(Qt::BackgroundRole).isValid())
        return;
    const QColor base = option->palette.color(QPalette::Base);
    option->palette.setColor(QPalette::Text,
                             Contrast::readable(option->palette.color(QPalette::Text), base));
}
