#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>

// The largest size up to `font`'s at which the glyphs of `text` fit inside `room`. Control sizes
// are fixed in pixels while point sizes grow with the screen's font resolution, and a stand-in for
// a missing font may draw larger: either would cut the glyph off at a small button's edges.
inline QFont fittedFont(QFont font, const QString &text, QSize room)
{
    while (font.pointSizeF() > 6) {
        const QRect glyphs = QFontMetrics(font).tightBoundingRect(text);
        if (glyphs.width() <= room.width() && glyphs.height() <= room.height())
            break;
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    return font;
}
