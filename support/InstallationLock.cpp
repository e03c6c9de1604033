#include "support/InstallationLock.h"

#include "support/InstallationFiles.h"
#include "support/SystemClass.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#ifdef _WIN32
#include <iterator>
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace InstallationLock {

namespace {

// The main program's match name holds this token; the updater's does not.
bool isMainProgram(const QString &executableFileName)
{
    return SystemClass::matchName(executableFileName).contains(u"-tesk"_s);
}

#ifdef _WIN32

// The live holder keeps its lock file open without letting others write it; a stale lock can be
// opened for writing.
bool heldOpen(const QString &lockFile)
{
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(lockFile).utf16()),
                    GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// A process that started after the lock file was written cannot have written it: it only reuses
// the id of a stale lock.
bool startedBefore(HANDLE process, const QString &lockFile)
{
    FILETIME created, exited, kernel, user;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user) ||
        !GetFileAttributesExW(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(lockFile).utf16()),
            GetFileExInfoStandard, &data))
        return false;
    return CompareFileTime(&created, &data.ftLastWriteTime) <= 0;
}

Ending endProcess(qint64 pid, const QString &lockFile, int waitMs)
{
    Ending ending{Ending::NoneRunning, pid};
    HANDLE process = OpenProcess(
        PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return ending;
    wchar_t image[1024];
    DWORD size = DWORD(std::size(image));
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    if (running && QueryFullProcessImageNameW(process, 0, image, &size) &&
        isMainProgram(QFileInfo(QString::fromWCharArray(image, int(size))).fileName()) &&
        startedBefore(process, lockFile) && heldOpen(lockFile)) {
        TerminateProcess(process, 0);
        ending.kind = WaitForSingleObject(process, DWORD(qMax(0, waitMs))) == WAIT_OBJECT_0
                          ? Ending::Ended
                          : Ending::Failed;
    }
    CloseHandle(process);
    return ending;
}

#else

// A process that has ended but was not yet collected by its parent counts as gone.
bool isAlive(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

bool waitUntilGone(qint64 pid, int waitMs)
{
    QDeadlineTimer deadline(qMax(0, waitMs));
    while (isAlive(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The live holder keeps its lock file open; a process that only reuses the id of a stale lock
// does not.
bool holdsOpen(const QString &procDir, const QString &lockFile)
{
    const QDir fds(procDir + u"/fd"_s);
    for (const QString &fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == lockFile)
            return true;
    }
    return false;
}

Ending endProcess(qint64 pid, const QString &lockFile, int waitMs)
{
    Ending ending{Ending::NoneRunning, pid};
    const QFileInfo dir(u"/proc/%1"_s.arg(pid));
    if (!isAlive(pid) || dir.ownerId() != getuid())
        return ending;
    QString exe = QFileInfo(dir.filePath() + u"/exe"_s).symLinkTarget();
    // A program whose file was replaced while it runs still counts under its own name.
    if (exe.endsWith(u" (deleted)"_s))
        exe.chop(10);
    if (exe.isEmpty() || !isMainProgram(QFileInfo(exe).fileName()) ||
        !holdsOpen(dir.filePath(), lockFile))
        return ending;
    kill(pid_t(pid), SIGTERM);
    if (!waitUntilGone(pid, waitMs)) {
        kill(pid_t(pid), SIGKILL);
        if (!waitUntilGone(pid, 1000)) {
            ending.kind = Ending::Failed;
            return ending;
        }
    }
    ending.kind = Ending::Ended;
    return ending;
}

#endif

} // namespace

QString fileName()
{
    return InstallationFiles::lock();
}

QString path(const QString &home)
{
    return QDir(home).filePath(fileName());
}

Ending endHolder(const QString &home, int waitMs)
{
    const QString lockFile = QFileInfo(path(home)).canonicalFilePath();
    qint64 pid = 0;
    QString host;
    QString program;
    if (lockFile.isEmpty() || !QLockFile(lockFile).getLockInfo(&pid, &host, &program) || pid <= 0 ||
        pid == QCoreApplication::applicationPid())
        return {};
    // A lock taken on another machine (a shared folder) names a process that is not ours.
    if (!host.isEmpty() && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return {};
    return endProcess(pid, lockFile, waitMs);
}

} // namespace InstallationLock
