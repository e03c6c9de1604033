#pragma once

#include "support/Result.h"

#include <QString>

// Where a program keeps its files when no --home is given. A copy installed into a prefix such as
// /usr or ~/.local shares bin/ with other programs and must not write there, so it works in a
// per-user folder; a copy in a folder of its own (a portable installation) keeps working in that
// folder, as it always did.
namespace InstallationFolder {

// The per-user folder: $XDG_DATA_HOME/Qiv-Tesk, by default ~/.local/share/Qiv-Tesk. Shared by
// Qiv-Tesk and Rellix, so it does not follow the application name.
QString userFolder();

// The folder of the running executable, symbolic links resolved; works before the application
// object exists. argv0 is the fallback where the system cannot tell.
QString programFolder(const char *argv0);

// True when the folder is the bin/ of an installed prefix: a folder named bin whose parent holds
// share/, as `cmake --install` and distribution packages lay it out. Such a copy is updated by
// whatever installed it, never by the updater.
bool isInstalledPrefix(const QString &programFolder);
// What the update check and the updater say instead of updating such a copy, naming its prefix.
QString installedCopyText(const QString &programFolder);

// The folder to work in:
// 1. the given one (--home), made absolute, when it is not empty;
// 2. the program's folder when it holds info.ini (an installation folder of its own);
// 3. the program's folder when it is writable;
// 4. otherwise the per-user folder, created when missing.
// A folder named bin is never taken in 2 and 3: run-time files never go beside the programs of a
// prefix (installed, half installed or the build tree). Never the current directory unless given.
Result<QString> resolve(const QString &given, const QString &programFolder,
                        const QString &userFolder = InstallationFolder::userFolder());

} // namespace InstallationFolder
