/*
 * Lets a handler see one object's events before the object does.
 */
#include "app/ui/EventHook.h"

EventHook::EventHook(QObject *target, Handler handler)
    : QObject(target), m_handler(std::move(handler))
{
    target->installEventFilter(this);
}

EventHook *EventHook::install(QObject *target, Handler handler)
{
    return new EventHook(target, std::move(handler));
}

bool EventHook::eventFilter(QObject *watched, QEvent *event)
{
    // A true result stops the event before the target gets it.
    if (watched == parent() && m_handler(event))
        return true;
    return QObject::eventFilter(watched, event);
}
