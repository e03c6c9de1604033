#pragma once

#include "support/Result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A part of a program in a library of its own, loaded only by the commands that use it, so that
// every other run starts without that part's libraries (qiv-tesk-cli's network part and Access
// reader). The library lies beside the program, or in an installed copy's module folder.
namespace ProgramModule {

// Where the library `name` (without its suffix) of the program in `programFolder` is looked for,
// first to last.
QStringList candidates(const QString &programFolder, const QString &name);

// The library's function `function`, the library loaded for the rest of the process. A failure
// names the file that is missing or cannot be loaded and what needs it (`purpose`).
Result<QFunctionPointer> resolve(const QString &programFolder, const QString &name,
                                 const char *function, const QString &purpose);

} // namespace ProgramModule
