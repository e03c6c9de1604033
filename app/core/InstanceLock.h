#pragma once

#include <QLockFile>
#include <QString>

// One copy of the program per installation folder: the lock file Qiv-Tesk.lock holds the process
// id of the copy that runs. A lock left by a crashed copy is taken over.
class InstanceLock
{
public:
    enum class Outcome {
        Taken,     // this copy runs
        OtherCopy, // a running copy holds the lock: this one ends quietly
        Unusable,  // the lock cannot be made (no folder, no right to write): nothing can run
    };

    explicit InstanceLock(const QString &home);

    Outcome acquire();
    // One line for standard error (and the message box) when the outcome is not Taken.
    QString message() const { return m_message; }

    static QString fileName();

private:
    QString m_home;
    QLockFile m_lock;
    QString m_message;
};
