#pragma once

// Window positions and sizes are designed in twips; 15 twips make one pixel.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}
