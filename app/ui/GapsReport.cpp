#include "GapsReport.h"

#include "EventHook.h"
#include "GapsDialog.h"
#include "OmissionModel.h"
#include "WindowGaps.h"

#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

GapsReport::GapsReport(QLabel *status, const OmissionModel *model, QWidget *window)
    : QObject(window), m_status(status), m_model(model), m_window(window)
{
    m_status->setCursor(Qt::PointingHandCursor);
    m_status->setToolTip(u"点击查看缺失的开奖期"_s);
    m_status->setStyleSheet(u"color: #a3161a; text-decoration: underline;"_s);
    EventHook::install(m_status, [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        openList();
        return true;
    });
    gridShown();
}

WindowGaps GapsReport::current() const
{
    WindowGaps gaps = WindowGaps::of(m_model->grid());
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
