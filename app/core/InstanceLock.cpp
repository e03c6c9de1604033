#include "app/core/InstanceLock.h"

#include "support/InstallationFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

InstanceLock::InstanceLock(const QString &home)
    : m_home(home), m_lock(QDir(home).filePath(fileName()))
{
    // A copy may run for days: its lock is stale only when its process is gone.
    m_lock.setStaleLockTime(0);
}

QString InstanceLock::fileName()
{
    return InstallationFiles::lock();
}

InstanceLock::Outcome InstanceLock::acquire()
{
    const QString folder = QDir::toNativeSeparators(m_home);
    if (!QFileInfo(m_home).isDir()) {
        m_message = u"安装文件夹 %1 不存在，Qiv-Tesk 没有启动。"_s.arg(folder);
        return Outcome::Unusable;
    }
    if (m_lock.tryLock(0))
        return Outcome::Taken;
    qint64 pid = 0;
    QString host;
    QString application;
    // Windows reports a folder without the right to write as a lock held; only a lock file that
    // names its holder is another copy.
    if (m_lock.error() == QLockFile::LockFailedError &&
        m_lock.getLockInfo(&pid, &host, &application)) {
        m_message =
            u"Qiv-Tesk 已在安装文件夹 %1 中运行（进程 %2），本次启动已结束。"_s.arg(folder).arg(
                pid);
        return Outcome::OtherCopy;
    }
    const QString reason =
        m_lock.error() == QLockFile::PermissionError ? u"没有写入权限"_s : u"文件夹无法写入"_s;
    m_message = u"无法在安装文件夹 %1 中创建锁文件 %2（%3），Qiv-Tesk 没有启动。"_s.arg(
        folder, fileName(), reason);
    return Outcome::Unusable;
}
