#pragma once

#include <QString>

// The file name a copy of a program needs: Windows starts only a file whose name ends in .exe.
inline QString programFile(const QString &name)
{
#ifdef Q_OS_WIN
    return name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)
               ? name
               : name + QStringLiteral(".exe");
#else
    return name;
#endif
}
