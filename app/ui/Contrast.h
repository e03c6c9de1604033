#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

// How well text of one colour reads on another: the contrast ratio of relative luminances
// (1 for equal colours, 21 for black on white); 4.5 reads well at the window's text size.
namespace Contrast {

inline double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `text` as it is when it reads on `background`; otherwise mixed towards white on a dark
// background, towards black on a light one, just as far as it takes.
inline QColor readable(const QColor &text, const QColor &background, double minimum = 4.5)
{
    const QColor towards = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor mixed = text;
    for (int step = 1; step <= 10 && ratio(mixed, background) < minimum; ++step) {
        const double t = step / 10.0;
        mixed = QColor::fromRgbF(float(text.redF() + (towards.redF() - text.redF()) * t),
                                 float(text.greenF() + (towards.greenF() - text.greenF()) * t),
                                 float(text.blueF() + (towards.blueF() - text.blueF()) * t));
    }
    return mixed;
}

} // namespace Contrast
