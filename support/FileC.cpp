/*
 * Loads and saves whole text files in GBK and does simple file operations, reporting trouble
 * through return values and not by messages. The methods are const and share no state, so they can
 * be called in any order. Saving and moving both prepare a complete file first and then put it in
 * place by a rename where a direct move is not possible.
 */
#include "support/FileC.h"

#include "support/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

QString FileC::emptyPathMessage()
{
    return u"文件名为空，请输入文件名后再行保存"_s;
}

QString FileC::Open_File_FromBinary(const QString &path) const
{
    if (path.isEmpty() || QFileInfo(path).isDir())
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
    // Written aside and renamed over the old file, so a failed write never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write needs no check here: QSaveFile remembers it, and commit() then returns false
    // and keeps the old file.
    file.write(TextCodec::toGbk(content + u"\r\n"_s));
    return file.commit();
}

void FileC::FEH_DeleteFile(const QString &path) const
{
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QFile::remove(path);
}

int FileC::FEH_MoveFile(const QString &source, const QString &target, int flags) const
{
    const QFileInfo to(target);
    if (!QFileInfo(source).isFile() || !to.absoluteDir().exists() || to.isDir())
        return 0;
    // Only the lowest bit counts; other flags are ignored.
    const bool replace = flags & 1;
    if (to.exists() && !replace)
        return 0;
#ifdef _WIN32
    // MOVEFILE_COPY_ALLOWED lets the move cross to another volume, which a plain rename cannot do.
    const DWORD how = MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(source).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                       how)
               ? 1
               : 0;
#else
    // rename() replaces the target in one step on the same file system.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
        0)
        return 1;
    // Any error other than crossing file systems would not be cured by copying.
    if (errno != EXDEV)
        return 0;
    // Another file system: copy beside the target first, so the target is only replaced by a
    // complete copy.
    QTemporaryFile copy(to.absoluteDir().filePath(u".move-XXXXXX"_s));
    QFile in(source);
    if (!copy.open() || !in.open(QIODevice::ReadOnly))
        return 0;
    while (!in.atEnd()) {
        // Read in pieces of 1 MiB, so a large file is not held in memory. An empty piece before
        // the end means a read error.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            return 0;
    }
    // A temporary file is created for its owner alone, so the source's permissions are carried
    // over.
    copy.setPermissions(in.permissions());
    // Buffered bytes are written out before the rename, so that a full disk is noticed while the
    // old target is still there.
    if (!copy.flush())
        return 0;
    copy.close();
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return 0;
    // The copy is now the target; until here, each early return let the temporary file delete
    // itself.
    copy.setAutoRemove(false);
    QFile::remove(source);
    return 1;
#endif
}

bool FileC::GetFileList(const QString &folder, QStringList &names, const QString &pattern) const
{
    if (folder.isEmpty())
        return false;
    QString filter = pattern;
    if (filter.isEmpty() || filter == u"*.*")
        filter = u"*"_s;
    // The order is whatever the file system gives; a caller that needs a fixed one must sort.
    const QStringList found =
        QDir(folder).entryList({filter}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (found.isEmpty())
        return false;
    names = found;
    return true;
}

bool FileC::PD_FolderExist(const QString &path) const
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FileC::CreateFolderSimple(const QString &path) const
{
    return !path.isEmpty() && QDir().mkdir(path);
}
