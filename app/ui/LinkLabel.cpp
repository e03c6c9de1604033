/*
 * Makes a plain label act like a link through one event hook that handles mouse, keyboard and
 * focus alike. The hook returns true for the events that ran the action and false for the others,
 * the focus changes included.
 */
#include "app/ui/LinkLabel.h"

#include "app/ui/EventHook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

void LinkLabel::install(QLabel *label, std::function<void()> activate)
{
    label->setCursor(Qt::PointingHandCursor);
    // A click runs the link at once; only Tab leaves the focus on it.
    label->setFocusPolicy(Qt::TabFocus);
    EventHook::install(label, [label, activate = std::move(activate)](QEvent *e) {
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
                return false;
            activate();
            return true;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(e);
            // The keypad's Enter carries KeypadModifier, so that flag is masked out first; with
            // Ctrl, Shift or Alt held the key does not activate the link.
            if (key->modifiers() & ~Qt::KeypadModifier)
                return false;
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
                key->key() != Qt::Key_Space)
                return false;
            activate();
            return true;
        }
        case QEvent::FocusIn:
            label->setFrameShape(QFrame::Box);
            return false;
        case QEvent::FocusOut:
            label->setFrameShape(QFrame::NoFrame);
            return false;
        default:
            return false;
        }
    });
}
