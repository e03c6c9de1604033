/*
 * Counts the messages open in the inner seam; a count, unlike a flag, stays right when two of them
 * overlap.
 */
#include "app/ui/WatchedMessageSeam.h"

#include <QScopeGuard>

void WatchedMessageSeam::show(Icon icon, const QString &text)
{
    ++m_open;
    const auto closed = qScopeGuard([this] { --m_open; });
    m_inner.show(icon, text);
}

bool WatchedMessageSeam::confirm(Icon icon, const QString &text)
{
    ++m_open;
    const auto closed = qScopeGuard([this] { --m_open; });
    return m_inner.confirm(icon, text);
}
