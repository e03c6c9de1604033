/*
 * Records the file replacements of an update and, after an interrupted one, finishes or undoes
 * them. write stores the new version and the steps as tab-separated lines; keepCopy and restore
 * make a second copy of a file and put it back. recover takes the lock, reads the journal and
 * compares its version with the one in the settings file: if they are equal only the backups are
 * deleted, otherwise the steps are undone. The journal is deleted last, so a recovery that is
 * itself cut short can run again.
 */
#include "support/InstallJournal.h"

#include "support/InstallationFiles.h"
#include "support/SystemClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <array>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace InstallJournal {

namespace {

// The journal lies in the installation folder, but is still read as input: only plain relative
// paths below the folder are acted on.
bool isPlainRelative(const QString &path)
{
    // "download/a.dll" passes, while "/a.dll", "C:/a.dll", "../a.dll" and "a//b" are refused.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        return false;
    for (const QString &part : path.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

bool renameOver(const QString &from, const QString &to)
{
#ifdef _WIN32
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// Two names of one file (a hard link): renaming one over the other would do nothing.
bool sameFile(const QString &a, const QString &b)
{
#ifdef _WIN32
    // Not every file system replaces one name of a file by another of the same file on a rename
    // (Wine's does nothing): the file's own number tells.
    const auto id = [](const QString &path) -> std::optional<std::array<DWORD, 3>> {
        // Access 0 asks for the file's attributes only, so a file that others have open can
        // usually still be identified.
        const HANDLE h =
            CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                        0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info;
        const bool ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (!ok)
            return std::nullopt;
        return std::array<DWORD, 3>{info.dwVolumeSerialNumber, info.nFileIndexHigh,
                                    info.nFileIndexLow};
    };
    const auto x = id(a);
    const auto y = id(b);
    // A file that is missing or cannot be queried has no number and counts as different.
    return x && y && *x == *y;
#else
    struct stat x;
    struct stat y;
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
#endif
}

struct Journal
{
    QString version;
    QList<Step> steps;
};

std::optional<Journal> read(const QString &home)
{
    QFile f(journalPath(home));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024)
        return std::nullopt;
    Journal j;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Empty fields are kept here, so a step without a backup, which ends in a tab, still has
        // its four fields.
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && fields[0] == u"version") {
            j.version = fields[1];
        } else if (fields.size() == 4 && fields[0] == u"file" && isPlainRelative(fields[1]) &&
                   isPlainRelative(fields[2]) &&
                   (fields[3].isEmpty() || isPlainRelative(fields[3]))) {
            j.steps.append({fields[1], fields[2], fields[3]});
        } else {
            // One line that does not fit rejects the whole journal, so recover never acts on part
            // of a list.
            return std::nullopt;
        }
    }
    return j;
}

} // namespace

QString journalPath(const QString &home)
{
    return QDir(home).filePath(u"rellix-install.journal"_s);
}

QString lockPath(const QString &home)
{
    return QDir(home).filePath(u"rellix-install.lock"_s);
}

bool write(const QString &home, const QString &newVersion, const QList<Step> &steps)
{
    // Nothing is escaped: a tab or line feed in the version or a path would make the line
    // unreadable for read.
    QString text = u"version\t"_s + newVersion + u'\n';
    for (const Step &s : steps)
        text += u"file\t"_s + s.target + u'\t' + s.source + u'\t' + s.backup + u'\n';
    QSaveFile f(journalPath(home));
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0 && f.commit();
}

void remove(const QString &home)
{
    QFile::remove(journalPath(home));
}

bool restore(const QString &backup, const QString &target)
{
    // Both names already hold the old content, so dropping the backup name completes the step; a
    // rename could leave both in place.
    if (sameFile(backup, target))
        return QFile::remove(backup);
    return renameOver(backup, target);
}

bool keepCopy(const QString &from, const QString &to)
{
    // Neither a hard link nor QFile::copy replaces an existing file, so the name must be free
    // first.
    QFile::remove(to);
#ifdef _WIN32
    if (CreateHardLinkW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                        nullptr))
        return true;
#else
    // A link makes both names one file: writing into either in place would change the other too,
    // so files kept this way must be replaced by renaming.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
#endif
    // Copied under another name first, because recover takes the mere existence of a backup as
    // proof that it is complete.
    const QString part = to + u".part"_s;
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    if (!renameOver(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

QString recover(const QString &home)
{
    QLockFile lock(lockPath(home));
    // Only a dead holder makes the lock stale, never its age: an install may take a while.
    lock.setStaleLockTime(0);
    if (!QFileInfo::exists(journalPath(home))) {
        // A lock a killed install left before its journal: taking it removes it.
        if (QFileInfo::exists(lockPath(home)) && lock.tryLock(0))
            lock.unlock();
        return {};
    }
    // A held lock means an install or another recovery is still at work, so its journal is left
    // alone. The empty text is the same as when there is nothing to do.
    if (!lock.tryLock(0))
        return {};
    const std::optional<Journal> journal = read(home);
    if (!journal)
        return u"升级记录 %1 无法读取，未做处理。"_s.arg(
            QDir::toNativeSeparators(journalPath(home)));
    const QDir root(home);
    SystemClass ini;
    ini.setINIFileName(root.filePath(InstallationFiles::settings()));
    // The version in the settings file marks completion. With "2.1" in the journal, "2.1" there
    // means finished and "2.0" means undo. A journal without a version never counts as finished.
    const bool finished =
        !journal->version.isEmpty() && ini.GetIniKey(u"sys"_s, u"version"_s) == journal->version;
    QStringList stuck;
    // Undone last step first, so that a file changed by two steps ends up with its earliest
    // content.
    for (auto it = journal->steps.crbegin(); it != journal->steps.crend(); ++it) {
        const QString target = root.filePath(it->target);
        const QString source = root.filePath(it->source);
        const QString backup = it->backup.isEmpty() ? QString() : root.filePath(it->backup);
        if (finished) {
            if (!backup.isEmpty())
                QFile::remove(backup);
            continue;
        }
        // Stays true for a step that names a backup which does not exist: there is nothing to put
        // back.
        bool ok = true;
        if (!backup.isEmpty() && QFileInfo::exists(backup)) {
            // The new file goes back to download/; the old one takes its place in one step.
            if (QFileInfo::exists(target) && !QFileInfo::exists(source))
                keepCopy(target, source);
            ok = restore(backup, target);
        } else if (backup.isEmpty() && QFileInfo::exists(target) && !QFileInfo::exists(source)) {
            // Without a backup the target is taken to be new, so moving it back to its source
            // removes it. If the source still exists, the target is left as it is.
            ok = renameOver(target, source);
        }
        if (!ok)
            stuck.prepend(it->target);
    }
    // The journal stays, so the next call tries again; steps already undone have lost their backup
    // or target and are passed over.
    if (!stuck.isEmpty())
        return u"未完成的升级无法完全恢复：%1"_s.arg(stuck.join(u"、"_s));
    remove(home);
    return finished ? u"已完成上次升级的收尾。"_s : u"上次升级未完成，已恢复原来的文件。"_s;
}

} // namespace InstallJournal
