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

// What install did, when it did not fail.
enum class Installed {
    Nothing, // no download ran
    Update,  // the files are in place and the new version written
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
// installation. The plan when all hold; nothing when no download ran. Fails with
// ErrorCode::Incomplete (incompleteText) for a row that did not arrive whole, Damaged when
// download/ does not match the list (both are downloaded again), else with the code of what is
// in the way in the installation folder.
Result<std::optional<InstallPlan>> check(const QList<FileEntry> &entries,
                                         const QList<bool> &complete, const Settings &settings);

// `entries` and `complete` are the rows of the download run, in order. Nothing is moved unless
// check() finds the download ready; the new version is written only after every file was moved.
// Fails as check() does, with Invalid for a new version that is none, and with Failed when the
// run stopped (InstallPlan::run).
Result<Installed> install(const QList<FileEntry> &entries, const QList<bool> &complete,
                          const QString &newVersion, const Settings &settings);

} // namespace UpdateInstaller
