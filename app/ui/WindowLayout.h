#pragma once

#include <QSize>

struct Form1Ui;
class QWidget;

// The main window's controls follow its size: the grid grows with it, the settings column moves
// with its right edge and grows with its height, the status line stays at its bottom. Every
// resize is measured from the sizes taken at the last load.
class WindowLayout
{
public:
    WindowLayout(QWidget &window, const Form1Ui &ui) : m_window(window), m_ui(ui) {}

    // Takes the sizes the later resizes start from.
    void recordBaselines();
    void apply();

private:
    QWidget &m_window;
    const Form1Ui &m_ui;
    struct Baselines
    {
        QSize window;
        QSize grid;
        int boxLeft = 0;
        int boxHeight = 0;
        int textHeight = 0;
        int statusTop = 0;
        int label6Top = 0;
        int label7Top = 0;
    } m_base;
    bool m_haveBaselines = false;
};
