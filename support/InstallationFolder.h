#pragma once

#include "Result.h"

#include <QString>

// Where a program keeps its files when no --home is given. A copy installed into a prefix such as
// /usr or ~/.local shares bin/ with other programs and must not write there, so it works in a
// per-user folder; a copy in a folder of its own (a portable installation, the build tree) keeps
// working in that folder, as it always did.
namespace InstallationFolder {

// The desktop entry an installed prefix holds beside bin/: share/applications/<this>.desktop.
inline constexpr char16_t DesktopId[] = u"qiv-tesk";

// The per-user folder: $XDG_DATA_HOME/Qiv-Tesk, by default ~/.local/share/Qiv-Tesk. Shared by
// Qiv-Tesk and Rellix, so it does not follow the application name.
QString userFolder();

// The folder of the running executable, symbolic links resolved; works before the application
// object exists. argv0 is the fallback where the system cannot tell.
QString programFolder(const char *argv0);

// True when the folder is the bin/ of an installed prefix (its share/ holds our desktop entry).
bool isInstalledPrefix(const QString &programFolder);

// The folder to work in:
// 1. the given one (--home), made absolute, when it is not empty;
// 2. the program's folder when it holds info.ini (an installation folder of its own);
// 3. the program's folder when it is writable and not the bin/ of an installed prefix;
// 4. otherwise the per-user folder, created when missing.
// Never the current directory unless it was given.
Result<QString> resolve(const QString &given, const QString &programFolder,
                        const QString &userFolder = InstallationFolder::userFolder());

} // namespace InstallationFolder
