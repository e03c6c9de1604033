#include "InstallPlan.h"

#include "FileC.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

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
    for (const QString &part : path.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return std::nullopt;
    }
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
    const QDir download(root.filePath(u"download"_s));
    InstallPlan plan;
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

InstallPlan::Outcome InstallPlan::run(const FileC &files) const
{
    Outcome outcome;
    for (const Move &move : m_moves) {
        const QString folder = QFileInfo(move.target).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            outcome.message = u"安装目录不存在：%1\r\n没有移动任何文件，版本号未更新。"_s.arg(
                QDir::toNativeSeparators(folder));
            return outcome;
        }
    }
    for (const Move &move : m_moves) {
        if (files.FEH_MoveFile(move.source, move.target, 1) == 0) {
            outcome.message =
                u"无法将 %1 移动到 %2，安装已停止。\r\n已移入的文件：%3\r\n版本号未更新。"_s.arg(
                    move.name, QDir::toNativeSeparators(move.target), nameList(outcome.moved));
            return outcome;
        }
        outcome.moved.append(move.name);
    }
    outcome.ok = true;
    return outcome;
}
