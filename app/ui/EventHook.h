#pragma once

#include <QObject>
#include <functional>

class QEvent;

// Runs a function on the events of one object, for the few events a window needs from a child
// that has no signal for them (focus in, a click on a label, the right mouse button).
class EventHook : public QObject
{
    Q_OBJECT
public:
    // Returns true to consume the event.
    using Handler = std::function<bool(QEvent *)>;

    // The hook lives as long as the target.
    static EventHook *install(QObject *target, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EventHook(QObject *target, Handler handler);
    Handler m_handler;
};
