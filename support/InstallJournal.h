#pragma once

#include <QList>
#include <QString>

// What an install of the updater is doing, written before its first change, so that an install
// ended half way (killed, a power cut) is put back at the next start of either program. Each file
// is replaced in one step (a rename over it); the old one waits as a backup beside it until the
// new version is in info.ini.
namespace InstallJournal {

struct Step
{
    QString target; // relative to the installation folder
    QString source; // the downloaded file, relative
    QString backup; // the old file's copy, relative; empty when the target did not exist
};

QString journalPath(const QString &home);
// Held by the installing updater; a start that finds it held leaves the install alone.
QString lockPath(const QString &home);

// Atomically; false when it cannot be written (then nothing may be changed).
bool write(const QString &home, const QString &newVersion, const QList<Step> &steps);
void remove(const QString &home);

// A hard link, else a copy made under another name and renamed into place: `to` either does not
// exist or is whole.
bool keepCopy(const QString &from, const QString &to);

// Puts the kept old file back over the target in one step.
bool restore(const QString &backup, const QString &target);

// At the start of either program: an install that did not finish is undone (the old files back,
// the new ones back in download/), or, when info.ini already holds its version, only its backups
// are removed. Nothing while another process holds the lock. What it did, for a log line; empty
// when there was nothing to do.
QString recover(const QString &home);

} // namespace InstallJournal
