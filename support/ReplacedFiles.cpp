/*
 * Puts a folder in order after an update: set-aside copies are deleted where the file itself is
 * back and renamed to it where it is gone, with names mapped back by stripping the suffix.
 */
#include "support/ReplacedFiles.h"

#include "support/FileC.h"
#include "support/InstallJournal.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ReplacedFiles {

QString suffix()
{
    return u".rellix-old"_s;
}

// "a.exe.rellix-old2" gives "a.exe"; a name that is nothing but the suffix matches at 0 and gives
// empty text.
QString originalName(const QString &fileName)
{
    const qsizetype at = fileName.lastIndexOf(suffix());
    if (at <= 0)
        return {};
    for (qsizetype i = at + suffix().size(); i < fileName.size(); ++i) {
        if (!fileName[i].isDigit())
            return {};
    }
    return fileName.left(at);
}

Tidied tidy(const QString &folder)
{
    Tidied tidied;
    // While an install's journal is there, the copies beside the files are its backups: the
    // install is under way or waits to be put back, and needs them.
    if (QFileInfo::exists(InstallJournal::journalPath(folder)))
        return tidied;
    const QDir dir(folder);
    const FileC files;
    // Sorted by name, "a.rellix-old" comes before "a.rellix-old1": if "a" is missing, the first
    // goes back and the second then finds it there and is deleted.
    const QStringList names =
        dir.entryList({u"*"_s + suffix() + u'*'}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString original = originalName(name);
        const QFileInfo aside(dir.filePath(name));
        if (original.isEmpty() || aside.isSymLink())
            continue;
        const QString target = dir.filePath(original);
        // A dangling link does not exist to QFileInfo but still occupies the name.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            files.FEH_DeleteFile(aside.filePath());
            (QFileInfo::exists(aside.filePath()) ? tidied.kept : tidied.removed) << name;
        } else if (files.FEH_MoveFile(aside.filePath(), target, 0) == 1) {
            tidied.restored << name;
        } else {
            tidied.kept << name;
        }
    }
    return tidied;
}

} // namespace ReplacedFiles
