#pragma once

#include "support/Result.h"
#include "updater/core/FileList.h"
#include "updater/core/InstallPlan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Settings;

// Puts a finished download in place: when the updater's window closes, or at the end of an
// unattended run. Both go through the same checks.
namespace UpdateInstaller {

struct Report
{
    enum class Kind { NothingToDo, Incomplete, Damaged, Failed, Ready, Installed };
    Kind kind = Kind::NothingToDo;
    QString message; // for the user; empty when there is nothing to say
    QStringList moved;
};

QString incompleteText();
// Shown when a check has no server to ask, or a download no file list to fetch.
QString noServerText();
QString noFileListText();

// Makes download/ when it is missing. Refused when it cannot be made or its real path lies
// outside the installation folder.
Status prepareDownloadFolder(const Settings &settings);

// Every check of the install, run before the main program is ended: each row complete,
// download/ holding exactly the listed files, safe names, target folders present and inside the
// installation. Kind Ready, with the plan in `plan`, when all hold.
Report check(const QList<FileEntry> &entries, const QList<bool> &complete, const Settings &settings,
             std::optional<InstallPlan> *plan = nullptr);

// `entries` and `complete` are the rows of the download run, in order. Nothing is moved unless
// check() finds the download ready; the new version is written only after every file was moved.
Report install(const QList<FileEntry> &entries, const QList<bool> &complete,
               const QString &newVersion, const Settings &settings);

} // namespace UpdateInstaller
