#pragma once

#include "support/ui/MessageSeam.h"

// Passes every message on and knows while one is open, so that a question arriving from a timer
// or the network can wait instead of landing on top of another.
class WatchedMessageSeam : public MessageSeam
{
public:
    explicit WatchedMessageSeam(MessageSeam &inner) : m_inner(inner) {}

    bool isOpen() const { return m_open > 0; }
    void show(Icon icon, const QString &text) override;
    bool confirm(Icon icon, const QString &text) override;

private:
    MessageSeam &m_inner;
    int m_open = 0;
};
