#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A control of a window found by its object name, as a user's script would find it. A missing
// control is a broken window, not a failed check: the test stops at once and says which.
template <typename T> T *namedChild(const QObject &window, const QString &name)
{
    T *child = window.findChild<T *>(name);
    if (!child)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()),
               T::staticMetaObject.className(), qPrintable(name));
    return child;
}
