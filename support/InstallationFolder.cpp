/*
 * Decides which folder a program works in, trying an explicit path first, then the executable's
 * own folder, then a per-user one. programFolder asks the running system where the executable
 * lies, and resolve and isInstalledPrefix judge a folder handed to them, so they depend on the
 * disk but not on how the process was started. A folder named bin is the special case both look
 * for.
 */
#include "support/InstallationFolder.h"

#include "support/InstallationFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include <iterator>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace InstallationFolder {

QString userFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(u"Qiv-Tesk"_s);
}

QString programFolder(const char *argv0)
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#ifdef _WIN32
    // The portable layout: the folder of the .exe, whatever the current folder is.
    wchar_t module[32768];
    const DWORD length = GetModuleFileNameW(nullptr, module, DWORD(std::size(module)));
    // A path too long for the buffer is cut and the returned length equals the buffer size, so
    // that value counts as a failure, just like 0.
    if (length > 0 && length < std::size(module))
        return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(module, int(length))))
            .absolutePath();
#endif
    // argv[0] of a program started through PATH has no folder: never take the current one for it.
    const QFileInfo self(u"/proc/self/exe"_s);
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    const QString name = QString::fromLocal8Bit(argv0);
    // A name with a slash is already a path; a bare name is searched for along PATH.
    const QString found = name.contains(u'/') ? name : QStandardPaths::findExecutable(name);
    return QFileInfo(found.isEmpty() ? name : found).absolutePath();
}

namespace {

bool isBinFolder(const QString &folder)
{
    return QDir(folder).dirName() == u"bin";
}

} // namespace

bool isInstalledPrefix(const QString &programFolder)
{
    return isBinFolder(programFolder) &&
           QFileInfo(QDir(programFolder).filePath(u"../share"_s)).isDir();
}

QString installedCopyText(const QString &programFolder)
{
    return u"本程序安装在 %1，请用安装它的软件包管理器（或 cmake --install）更新，升级程序不会改动这里的文件。"_s
        .arg(QDir::toNativeSeparators(QDir::cleanPath(QDir(programFolder).filePath(u".."_s))));
}

Result<QString> resolve(const QString &given, const QString &programFolder,
                        const QString &userFolder)
{
    if (!given.isEmpty())
        return QDir(given).absolutePath();
    const QString program = QDir(programFolder).absolutePath();
    if (!isBinFolder(program)) {
        // Tested before writability, so a read-only folder that holds its settings is still
        // chosen.
        if (QFileInfo::exists(InstallationFiles::path(program, InstallationFiles::settings())))
            return program;
        if (QFileInfo(program).isWritable())
            return program;
    }
    if (userFolder.isEmpty())
        return Result<QString>::failure(
            u"没有可用的数据文件夹（%1 不能存放数据），请用 --home 指定文件夹。"_s.arg(
                QDir::toNativeSeparators(program)));
    const QString user = QDir(userFolder).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(user))
        return Result<QString>::failure(
            u"无法创建文件夹 %1，请用 --home 指定文件夹。"_s.arg(QDir::toNativeSeparators(user)));
    return user;
}

} // namespace InstallationFolder
