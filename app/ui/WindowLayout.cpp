/*
 * Lays out the main window by offsets from one recorded state. recordBaselines takes the sizes and
 * positions, and until it has run apply does nothing. Each apply adds the window's growth since
 * then to those values, not to the current ones, so repeated resizes don't add up.
 */
#include "app/ui/WindowLayout.h"

#include "app/ui/Form1Ui.h"
#include "app/ui/FrozenTableView.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

void WindowLayout::recordBaselines()
{
    m_base.window = m_window.size();
    m_base.grid = m_ui.grid.fg->size();
    m_base.boxLeft = m_ui.GroupBox1->x();
    m_base.boxHeight = m_ui.GroupBox1->height();
    m_base.textHeight = m_ui.files.fe->height();
    m_base.statusTop = m_ui.online.pbar->y();
    m_base.label6Top = m_ui.files.Label6->y();
    m_base.label7Top = m_ui.files.Label7->y();
    m_haveBaselines = true;
}

void WindowLayout::apply()
{
    if (!m_haveBaselines)
        return;
    // Negative when the window has shrunk: recorded 600 high and now 570, dh is -30 and a status
    // top of 560 becomes 530.
    const int dw = m_window.width() - m_base.window.width();
    const int dh = m_window.height() - m_base.window.height();
    // A window made smaller than the controls allow keeps the last layout that fitted.
    if (m_base.grid.width() + dw < 1 || m_base.grid.height() + dh < 1 ||
        m_base.boxHeight + dh < 1 || m_base.textHeight + dh < 1)
        return;
    m_ui.grid.fg->resize(m_base.grid.width() + dw, m_base.grid.height() + dh);
    m_ui.GroupBox1->move(m_base.boxLeft + dw, m_ui.GroupBox1->y());
    // These share one recorded top, the progress bar's, so they end up on one line whatever their
    // own y was; x is kept.
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui.online.pbar), static_cast<QWidget *>(m_ui.services.Label2),
          static_cast<QWidget *>(m_ui.Label4), static_cast<QWidget *>(m_ui.online.Label5),
          static_cast<QWidget *>(m_ui.analysis.alertStatus),
          static_cast<QWidget *>(m_ui.analysis.gapsStatus)})
        w->move(w->x(), m_base.statusTop + dh);
    m_ui.GroupBox1->resize(m_ui.GroupBox1->width(), m_base.boxHeight + dh);
    m_ui.files.fe->resize(m_ui.files.fe->width(), m_base.textHeight + dh);
    m_ui.files.Label6->move(m_ui.files.Label6->x(), m_base.label6Top + dh);
    m_ui.files.Label7->move(m_ui.files.Label7->x(), m_base.label7Top + dh);
}
