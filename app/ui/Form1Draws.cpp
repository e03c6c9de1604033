// Form1: the manual draw entry and the refresh interval setting.
#include "Database.h"
#include "EventHook.h"
#include "Form1.h"
#include "ManualEntry.h"
#include "MessageSeam.h"
#include "RefreshInterval.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

void Form1::connectDrawHandlers()
{
    // Entering a box empties it, so the prompt (or an old entry) never has to be deleted by hand.
    for (QLineEdit *box : fe3) {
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
    connect(PushButton7, &QPushButton::clicked, this, &Form1::storeManualDraw);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::saveRefreshInterval);
}

void Form1::storeManualDraw()
{
    const QString period = fe3[0]->text().trimmed();
    const QString digits = fe3[1]->text().trimmed();
    const Database db(m_home);

    // The grid's newest draw is where the entry continues from.
    const ManualEntry::Decision decision =
        ManualEntry::decide(db, period, digits, lastStoredPeriod(), m_today());
    if (decision.refused()) {
        m_messages->show(MessageSeam::Icon::Critical, decision.message);
        return;
    }
    if (decision.verdict == ManualEntry::Verdict::AskFirst &&
        !m_messages->confirm(MessageSeam::Icon::Critical, ManualEntry::warningText()))
        return;

    // Another path may have stored the period while the question was open: storeDraws refuses
    // it then, and stores nothing.
    const auto stored = db.storeDraws({Draw{0, period, digits}});
    if (!stored || stored->isEmpty()) {
        m_messages->show(MessageSeam::Icon::Critical,
                         stored ? ManualEntry::duplicateMessage(period) : stored.error());
        return;
    }
    Resetfg();
}

void Form1::saveRefreshInterval()
{
    const QString typed = fe2[5]->text();
    switch (RefreshInterval::check(typed)) {
    case RefreshInterval::Verdict::NotANumber:
        m_messages->show(MessageSeam::Icon::Critical, RefreshInterval::notANumberMessage());
        fe2[5]->setText(RefreshInterval::inForce(m_settings.readXdt()));
        return;
    case RefreshInterval::Verdict::TooLarge:
        m_messages->show(MessageSeam::Icon::Critical, RefreshInterval::tooLargeMessage());
        fe2[5]->setText(RefreshInterval::inForce(m_settings.readXdt()));
        return;
    case RefreshInterval::Verdict::TooSmall:
        m_messages->show(MessageSeam::Icon::Critical, RefreshInterval::tooSmallMessage());
        return;
    case RefreshInterval::Verdict::Accepted:
        break;
    }
    if (!m_settings.writeXdt(typed.trimmed())) {
        m_messages->show(MessageSeam::Icon::Critical, RefreshInterval::notSavedMessage());
        return;
    }
    m_messages->show(MessageSeam::Icon::Information, RefreshInterval::savedMessage());
}
