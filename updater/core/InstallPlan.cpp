#include "InstallPlan.h"

#include "FileC.h"
#include "InstallationFiles.h"
#include "ReplacedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString nameList(const QStringList &names)
{
    return names.isEmpty() ? u"无"_s : names.join(u"、"_s);
}

// Real paths: "inside" means the folder itself or anything under it.
bool isInside(const QString &path, const QString &folder)
{
    return !path.isEmpty() && !folder.isEmpty() &&
           (path == folder || path.startsWith(folder + u'/'));
}

bool isProgramName(const QString &name)
{
    for (const QString &program : {u"Qiv-Tesk"_s, u"Rellix"_s}) {
        if (name.compare(program, Qt::CaseInsensitive) == 0 ||
            name.compare(program + u".exe"_s, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Set on the downloaded file before it moves, so it arrives in place ready to use.
void carryPermissions(const InstallPlan::Move &move)
{
    const QFileInfo old(move.target);
    if (old.exists()) {
        QFile::setPermissions(move.source, old.permissions());
        return;
    }
    if (!isProgramName(move.name))
        return;
    QFileDevice::Permissions p = QFile::permissions(move.source);
    if (p & QFileDevice::ReadOwner)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (p & QFileDevice::ReadGroup)
        p |= QFileDevice::ExeGroup;
    if (p & QFileDevice::ReadOther)
        p |= QFileDevice::ExeOther;
    QFile::setPermissions(move.source, p);
}

struct Applied
{
    const InstallPlan::Move *move;
    QString backup; // where the replaced file waits until the whole run has succeeded
};

QString backupPath(const QString &target, const QList<InstallPlan::Move> &moves)
{
    for (int n = 0;; ++n) {
        const QString path =
            target + ReplacedFiles::suffix() + (n ? QString::number(n) : QString());
        const bool planned = std::any_of(moves.cbegin(), moves.cend(), [&](const auto &m) {
            return m.target.compare(path, Qt::CaseInsensitive) == 0;
        });
        if (!planned && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

// Undoes the moves in reverse order; the names that could not be put back.
QStringList putBack(const FileC &files, const QList<Applied> &applied)
{
    QStringList stuck;
    for (auto it = applied.crbegin(); it != applied.crend(); ++it) {
        const bool back =
            files.FEH_MoveFile(it->move->target, it->move->source, 1) == 1 &&
            (it->backup.isEmpty() || files.FEH_MoveFile(it->backup, it->move->target, 1) == 1);
        if (!back)
            stuck.prepend(it->move->name);
    }
    return stuck;
}

} // namespace

QString InstallPlan::damagedText()
{
    return u"升级文件以损坏，请重新下载"_s;
}

bool InstallPlan::isSafeName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    return !hasControlCharacter(name);
}

std::optional<QString> InstallPlan::relativeFolder(const QString &folder)
{
    if (folder == u"app")
        return QString();
    QString path = folder;
    path.replace(u'\\', u'/');
    // The list writes a subfolder with its own separator in front ("\styles").
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty() || path.contains(u':') || hasControlCharacter(path))
        return std::nullopt;
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return std::nullopt;
    }
    // A file installed into download/ would be moved onto itself and then block every later
    // update as a stray file.
    if (parts.first().compare(InstallationFiles::downloadFolder(), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return path;
}

Status InstallPlan::checkEntries(const QList<FileEntry> &entries)
{
    QSet<QString> names;
    for (const FileEntry &entry : entries) {
        if (!isSafeName(entry.name) || !relativeFolder(entry.folder) || names.contains(entry.name))
            return Status::failure(damagedText());
        names.insert(entry.name);
    }
    return success();
}

Result<InstallPlan> InstallPlan::make(const QList<FileEntry> &entries,
                                      const QStringList &downloaded, const QString &home)
{
    if (!checkEntries(entries) || downloaded.size() != entries.size())
        return Result<InstallPlan>::failure(damagedText());
    const QSet<QString> present(downloaded.cbegin(), downloaded.cend());
    const QDir root(home);
    const QDir download(root.filePath(InstallationFiles::downloadFolder()));
    InstallPlan plan;
    plan.m_home = root.absolutePath();
    plan.m_download = download.absolutePath();
    for (const FileEntry &entry : entries) {
        if (!present.contains(entry.name))
            return Result<InstallPlan>::failure(damagedText());
        const QString folder = *relativeFolder(entry.folder);
        const QString target = folder.isEmpty() ? root.filePath(entry.name)
                                                : root.filePath(folder + u'/' + entry.name);
        plan.m_moves.append({entry.name, download.filePath(entry.name), target});
    }
    return plan;
}

Status InstallPlan::checkTargets() const
{
    const QString home = QFileInfo(m_home).canonicalFilePath();
    const QString download = QFileInfo(m_download).canonicalFilePath();
    if (!isInside(download, home) || download == home)
        return Status::failure(damagedText());
    for (const Move &move : m_moves) {
        const QFileInfo source(move.source);
        if (source.isSymLink() || !source.isFile())
            return Status::failure(damagedText());
        const QString folder = QFileInfo(move.target).absolutePath();
        if (!QFileInfo(folder).isDir())
            return Status::failure(u"安装目录不存在：%1\r\n没有移动任何文件，版本号未更新。"_s.arg(
                QDir::toNativeSeparators(folder)));
        // A subfolder that is a link to elsewhere would take the file out of the installation.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!isInside(real, home) || isInside(real, download))
            return Status::failure(damagedText());
    }
    return success();
}

InstallPlan::Outcome InstallPlan::run(const FileC &files) const
{
    Outcome outcome;
    if (const Status checked = checkTargets(); !checked) {
        outcome.message = checked.error();
        return outcome;
    }
    QList<Applied> applied;
    for (const Move &move : m_moves) {
        carryPermissions(move);
        Applied step{&move, {}};
        const QFileInfo old(move.target);
        bool ok = true;
        if (old.exists() || old.isSymLink()) {
            step.backup = backupPath(move.target, m_moves);
            ok = files.FEH_MoveFile(move.target, step.backup, 1) == 1;
        }
        if (ok && files.FEH_MoveFile(move.source, move.target, 1) == 0) {
            ok = false;
            if (!step.backup.isEmpty())
                files.FEH_MoveFile(step.backup, move.target, 1);
        }
        if (!ok) {
            outcome.moved = putBack(files, applied);
            outcome.message =
                u"无法将 %1 移动到 %2，安装已停止。\r\n已移入的文件：%3\r\n版本号未更新。"_s.arg(
                    move.name, QDir::toNativeSeparators(move.target), nameList(outcome.moved));
            return outcome;
        }
        applied.append(step);
        outcome.moved.append(move.name);
    }
    for (const Applied &step : std::as_const(applied)) {
        if (!step.backup.isEmpty())
            files.FEH_DeleteFile(step.backup);
    }
    outcome.ok = true;
    return outcome;
}
