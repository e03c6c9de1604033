#pragma once

#include "FileList.h"

#include <QList>
#include <QString>
#include <QStringList>

class Settings;

// Puts a finished download in place when the updater closes.
namespace UpdateInstaller {

struct Report
{
    enum class Kind { NothingToDo, Incomplete, Damaged, Failed, Installed };
    Kind kind = Kind::NothingToDo;
    QString message; // for the user; empty when there is nothing to say
    QStringList moved;
};

QString incompleteText();

// `entries` and `complete` are the rows of the download run, in order. Nothing is moved unless
// every row is complete and download/ holds exactly the listed files; the new version is written
// only after every file was moved.
Report install(const QList<FileEntry> &entries, const QList<bool> &complete,
               const QString &newVersion, const Settings &settings);

} // namespace UpdateInstaller
