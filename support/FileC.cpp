#include "FileC.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

QString FileC::Open_File_FromBinary(const QString &path) const
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextCodec::fromGbk(file.readAll());
}

bool FileC::Save_File(const QString &path, const QString &content, bool replace) const
{
    if (path.isEmpty())
        return false;
    if (!replace && QFileInfo::exists(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(TextCodec::toGbk(content + u"\r\n"_s));
    return file.commit();
}

void FileC::FEH_DeleteFile(const QString &path) const
{
    QFile::remove(path);
}

int FileC::FEH_MoveFile(const QString &source, const QString &target, int flags) const
{
    if (!QFileInfo(source).isFile() || !QFileInfo(target).absoluteDir().exists())
        return 0;
    if (QFileInfo::exists(target) && !(flags & 1))
        return 0;
    // rename() replaces the target in one step on the same file system.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
        0)
        return 1;
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return 0;
    return QFile::copy(source, target) && QFile::remove(source) ? 1 : 0;
}

bool FileC::GetFileList(const QString &folder, QStringList &names, const QString &pattern) const
{
    QString filter = pattern;
    if (filter == u"*.*")
        filter = u"*"_s;
    const QStringList found =
        QDir(folder).entryList({filter}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (found.isEmpty())
        return false;
    names = found;
    return true;
}

bool FileC::PD_FolderExist(const QString &path) const
{
    return QFileInfo::exists(path);
}

bool FileC::CreateFolderSimple(const QString &path) const
{
    return QDir().mkdir(path);
}
