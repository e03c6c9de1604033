#include "support/gui/ClsIcon.h"

#include <QWidget>

// The one widget-dependent part of ClsIcon, kept in the widget library.
bool ClsIcon::SetWndIcon(QWidget *window, int i) const
{
    if (!window)
        return false;
    const QIcon icon = this->icon(i);
    if (icon.isNull())
        return false;
    window->setWindowIcon(icon);
    return true;
}
