#pragma once

#include "tests/common/ProgramFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <memory>

// A child process that holds an installation's lock, run from a copy of the test helper under the
// given program name. The test target defines QIVTESK_LOCKHOLDER, the helper's path. Ended by its
// id when the test is done with it.
struct EndLockHolder
{
    void operator()(QProcess *p) const
    {
        p->kill();
        p->waitForFinished();
        delete p;
    }
};
using LockHolder = std::unique_ptr<QProcess, EndLockHolder>;

// A program for an update to install: the helper's bytes with a trailer that makes it print `says`
// and end with `exitCode`, whatever it is asked. Each such program is distinct bytes and runs on
// every system, where a script would not.
inline QByteArray fakeProgram(const QByteArray &says, int exitCode = 0)
{
    QFile helper(QStringLiteral(QIVTESK_LOCKHOLDER));
    if (!helper.open(QIODevice::ReadOnly))
        return {};
    return helper.readAll() + "\n#stand-in:" + QByteArray::number(exitCode) + ':' + says + '\n';
}

inline LockHolder startLockHolder(const QString &binFolder, const QString &programName,
                                  const QString &home, const QStringList &more = {})
{
    const QString copy = QDir(binFolder).filePath(programFile(programName));
    if (!QFile::exists(copy) && !QFile::copy(QStringLiteral(QIVTESK_LOCKHOLDER), copy))
        return {};
    LockHolder p(new QProcess);
    p->start(copy, QStringList{home} + more);
    if (!p->waitForStarted() || !p->waitForReadyRead(10000) ||
        p->readAllStandardOutput().trimmed() != "locked")
        return {};
    return p;
}
