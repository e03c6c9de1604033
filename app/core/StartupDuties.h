#pragma once

#include "support/Result.h"

#include <QString>

// What the main program does once per start, before its window loads: the download folder and
// the two start-up keys of info.ini.
namespace StartupDuties {

// Creates `download` when it is missing, then writes StartupPath (the installation folder) and
// ExecutableFileName (the program's name without folder and extension) into section SYS where
// they read empty; a value already there is kept. Fails, after doing the rest, when the folder
// cannot be created or a key cannot be written.
Status run(const QString &home, const QString &executablePath);

} // namespace StartupDuties
