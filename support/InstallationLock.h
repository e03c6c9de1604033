#pragma once

#include <QString>

// The lock that lets one copy of the main program run per installation folder. Its file lies in
// the installation folder and holds the process id of the copy that took it.
namespace InstallationLock {

QString fileName();
QString path(const QString &home);

struct Ending
{
    enum Kind {
        NoneRunning, // no lock, a stale one, or its holder is not the main program of this user
        Ended,
        Failed // the holder is still running
    };
    Kind kind = NoneRunning;
    qint64 pid = 0; // the holder's id when there was one
};

// Ends the copy of the main program that holds this installation's lock and waits up to waitMs
// for it to be gone. Copies of other installation folders are never touched, nor this process,
// nor a process that merely reuses the id of a stale lock.
Ending endHolder(const QString &home, int waitMs = 5000);

} // namespace InstallationLock
