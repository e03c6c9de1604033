#pragma once

#include <QDir>
#include <QString>

// The files of an installation folder, by their names inside it: each name is spelled here once.
namespace InstallationFiles {

inline QString settings()
{
    return QStringLiteral("info.ini");
}
inline QString refreshInterval()
{
    return QStringLiteral("xdt.txt");
}
inline QString icon()
{
    return QStringLiteral("qv2.ico");
}
inline QString styleSheet()
{
    return QStringLiteral("styles/honghonghuohuo.qss");
}
inline QString downloadFolder()
{
    return QStringLiteral("download");
}
// An existing installation's Access database, copied once into db.sqlite3.
inline QString accessDatabase()
{
    return QStringLiteral("db.mdb");
}
// Held by the running copy of the main program.
inline QString lock()
{
    return QStringLiteral("Qiv-Tesk.lock");
}

// The image of the icon file that the windows take: the eighth.
constexpr int WindowIconIndex = 7;

inline QString path(const QString &home, const QString &name)
{
    return QDir(home).filePath(name);
}

} // namespace InstallationFiles
