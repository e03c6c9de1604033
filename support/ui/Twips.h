#pragma once

#include <QRect>

// Window positions and sizes are designed in twips; 15 twips make one pixel, to the nearest.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}

inline QRect twips(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
