#include "app/ui/GapsReport.h"

#include "app/core/WindowGaps.h"
#include "app/ui/Contrast.h"
#include "app/ui/GapsDialog.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/OmissionModel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

GapsReport::GapsReport(QLabel *status, const OmissionModel *model, QWidget *window)
    : QObject(window), m_status(status), m_model(model), m_window(window)
{
    m_status->setToolTip(u"点击查看缺失的开奖期"_s);
    // A warning's red, lighter on a dark desktop; a style sheet of the window may set its own.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText,
                     Contrast::readable(QColor(0xa3, 0x16, 0x1a), palette.color(QPalette::Window)));
    m_status->setPalette(palette);
    QFont underlined; // the rest of the font stays the window's
    underlined.setUnderline(true);
    m_status->setFont(underlined);
    LinkLabel::install(m_status, [this] { openList(); });
    gridShown();
}

WindowGaps GapsReport::current()
{
    const DrawRows &draws = m_model->grid().draws;
    const auto window = draws.isEmpty()
                            ? std::tuple<qint64, qint64, qsizetype>{0, 0, 0}
                            : std::tuple{draws.id(0), draws.id(draws.size() - 1), draws.size()};
    if (m_countedFor != window) {
        m_counted = WindowGaps::of(m_model->grid());
        m_countedFor = window;
    }
    WindowGaps gaps = m_counted;
    // The store refuses draws older than the newest, so what a catch-up skipped stays missing.
    gaps.add(m_caughtUp);
    return gaps;
}

void GapsReport::addMissing(const QStringList &periods)
{
    m_caughtUp << periods;
}

void GapsReport::gridShown()
{
    const WindowGaps gaps = current();
    m_status->setText(gaps.summary());
    m_status->setVisible(!gaps.isEmpty());
    if (m_dialog && m_dialog->isVisible())
        m_dialog->showGaps(gaps, int(m_model->grid().draws.size()));
}

void GapsReport::openList()
{
    if (!m_dialog)
        m_dialog = new GapsDialog(m_window);
    m_dialog->showGaps(current(), int(m_model->grid().draws.size()));
}
