#include "app/ui/DrawEntryController.h"

#include "app/core/ManualEntry.h"
#include "app/core/RefreshInterval.h"
#include "app/ui/EventHook.h"
#include "app/ui/GridController.h"
#include "storage/Database.h"
#include "support/ui/MessageSeam.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

using namespace Qt::StringLiterals;

DrawEntryController::DrawEntryController(const QString &home, MessageSeam &messages,
                                         const GridController &grid, const Controls &controls,
                                         QObject *parent)
    : QObject(parent), m_home(home), m_settings(home), m_messages(messages), m_c(controls),
      m_grid(grid)
{
    // Entering a box empties it, so the prompt (or an old entry) never has to be deleted by hand.
    for (QLineEdit *box : m_c.fe3) {
        EventHook::install(box, [box](QEvent *e) {
            if (e->type() != QEvent::FocusIn)
                return false;
            // Coming back to the window or from a menu is not entering the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                box->clear();
            return false;
        });
    }
    connect(m_c.PushButton7, &QPushButton::clicked, this, &DrawEntryController::storeManualDraw);
    // Enter in the result box stores the draw as the red + does.
    connect(m_c.fe3[1], &QLineEdit::returnPressed, m_c.PushButton7, &QPushButton::click);
    connect(m_c.PushButton5, &QPushButton::clicked, this,
            &DrawEntryController::saveRefreshInterval);
}

int DrawEntryController::loadInterval()
{
    const QString interval = RefreshInterval::inForce(m_settings.readXdt());
    m_c.interval->setText(interval);
    return qRound(RefreshInterval::seconds(interval).value_or(RefreshInterval::DefaultSeconds) *
                  1000);
}

void DrawEntryController::storeManualDraw()
{
    // A click while a store is under way is taken when it is back, so that the draw in the boxes
    // is checked against the one stored first. The button stays enabled: disabling it would move
    // the focus on.
    if (m_storing) {
        m_clickedMeanwhile = true;
        return;
    }
    const QString period = m_c.fe3[0]->text().trimmed();
    const QString digits = m_c.fe3[1]->text().trimmed();
    const Database db(m_home);

    // The grid's newest draw is where the entry continues from.
    const auto decision =
        ManualEntry::decide(db, period, digits, m_grid.grid().lastStoredPeriod(), m_today());
    if (!decision) {
        m_messages.show(MessageSeam::Icon::Critical, decision.error());
        return;
    }
    if (*decision == ManualEntry::Verdict::AskFirst &&
        !m_messages.confirm(MessageSeam::Icon::Critical, ManualEntry::warningText()))
        return;

    // Another path may have stored the period while the question was open: storeDraws refuses
    // it then, and stores nothing.
    m_storing = true;
    emit writeRequested([this, period, digits](const Database &writer) {
        return [this, period, stored = writer.storeDraws({Draw{0, period, digits}})] {
            manualDrawStored(period, stored);
        };
    });
}

void DrawEntryController::manualDrawStored(const QString &period, const Result<QList<Draw>> &stored)
{
    m_storing = false;
    if (!stored || stored->isEmpty())
        m_messages.show(MessageSeam::Icon::Critical,
                        stored ? ManualEntry::duplicateMessage(period) : stored.error());
    else
        emit drawStored();
    if (std::exchange(m_clickedMeanwhile, false))
        storeManualDraw();
}

void DrawEntryController::removeDraw(const QString &period)
{
    if (!m_messages.confirm(MessageSeam::Icon::Information, ManualEntry::removeQuestion(period)))
        return;
    const auto removed = Database(m_home).removeDraw(period);
    if (!removed) {
        m_messages.show(MessageSeam::Icon::Critical, removed.error());
        return;
    }
    m_messages.show(MessageSeam::Icon::Information, u"删除成功"_s);
    emit drawRemoved();
}

void DrawEntryController::refuse(const QString &message, bool showInForce)
{
    m_messages.show(MessageSeam::Icon::Critical, message);
    if (showInForce)
        m_c.interval->setText(RefreshInterval::inForce(m_settings.readXdt()));
}

void DrawEntryController::saveRefreshInterval()
{
    const QString typed = m_c.interval->text();
    // A value too small stays in the box to be thought over; any other goes back to the one in
    // force.
    if (const auto seconds = RefreshInterval::check(typed); !seconds)
        return refuse(seconds.error(), seconds.errorCode() != ErrorCode::TooSmall);
    if (!m_settings.writeXdt(typed.trimmed()))
        return refuse(RefreshInterval::notSavedMessage(), false);
    m_messages.show(MessageSeam::Icon::Information, RefreshInterval::savedMessage());
}
