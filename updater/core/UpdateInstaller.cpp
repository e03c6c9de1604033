/*
 * Guards the way from the download folder into the installation. prepareDownloadFolder() leaves an
 * empty folder inside the installation before a run, check() turns the finished rows and the
 * folder's content into an InstallPlan, and install() repeats that check before it runs the plan
 * and records the version. Nothing is remembered between calls: the caller passes the same entries
 * and flags again, and the folder on disk is read anew.
 */
#include "updater/core/UpdateInstaller.h"

#include "storage/settings/Settings.h"
#include "support/FileC.h"
#include "support/UpdateText.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace UpdateInstaller {

QString incompleteText()
{
    return u"发现不完整数据，请重新下载"_s;
}

QString noServerText()
{
    return u"没有设置升级服务器地址（info.ini 中 sys 节的 UpdateServer），无法检查更新。"_s;
}

QString noFileListText()
{
    return u"没有取得升级文件列表，无法开始下载，请重新检查更新。"_s;
}

Status prepareDownloadFolder(const Settings &settings)
{
    const FileC files;
    const QString folder = settings.downloadPath();
    // The result of creating the folder is not looked at here; the isDir() test below catches a
    // failed creation as well as a plain file of that name.
    if (!files.PD_FolderExist(folder))
        files.CreateFolderSimple(folder);
    if (!QFileInfo(folder).isDir())
        return Status::failure(u"无法建立下载目录："_s + folder);
    // A link to elsewhere would have downloads written, and installed from, outside.
    const QString home = QFileInfo(settings.home()).canonicalFilePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps out siblings: with home /opt/app, /opt/app2/download begins with
    // /opt/app but not with /opt/app/. An empty home is refused first, since every absolute path
    // begins with a bare slash. isSymLink() also refuses a link that stays inside the
    // installation.
    if (home.isEmpty() || real == home || !real.startsWith(home + u'/') ||
        QFileInfo(folder).isSymLink())
        return Status::failure(
            u"下载目录指向安装目录之外：%1"_s.arg(QDir::toNativeSeparators(folder)));
    // Each update starts empty: what a failed or ended run left would block every later one.
    // Links inside are removed as links, never followed.
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // isDir() follows links, so a link to a folder needs the second test to reach
        // QFile::remove(), which deletes the link and not its target.
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.filePath()).removeRecursively()
                                 : QFile::remove(entry.filePath());
        if (!removed)
            return Status::failure(
                u"无法清空下载目录：%1"_s.arg(QDir::toNativeSeparators(entry.filePath())));
    }
    return success();
}

Result<std::optional<InstallPlan>> check(const QList<FileEntry> &entries,
                                         const QList<bool> &complete, const Settings &settings)
{
    using Checked = Result<std::optional<InstallPlan>>;
    // No flags means that no download ran. That is a success without a plan, not an incomplete
    // download, even when `entries` has rows.
    if (complete.isEmpty())
        return std::optional<InstallPlan>();
    // Flags and entries are matched by position, so a differing count is treated like a missing
    // file.
    if (complete.size() != entries.size() || complete.contains(false))
        return Checked::failure(incompleteText(), ErrorCode::Incomplete);
    QStringList downloaded;
    FileC().GetFileList(settings.downloadPath(), downloaded, u"*.*"_s);
    Result<InstallPlan> made = InstallPlan::make(entries, downloaded, settings.home());
    if (!made)
        return Checked::failure(made.error(), ErrorCode::Damaged);
    // The installation folder, not the download, is in the way: a missing folder or a link.
    if (const Status targets = made->checkTargets(); !targets)
        return Checked::failure(targets);
    return std::optional<InstallPlan>(std::move(made.value()));
}

Result<Installed> install(const QList<FileEntry> &entries, const QList<bool> &complete,
                          const QString &newVersion, const Settings &settings)
{
    const Result<std::optional<InstallPlan>> plan = check(entries, complete, settings);
    if (!plan)
        return Result<Installed>::failure(plan);
    // Lets a caller install unconditionally, as the window does on closing, without a failure when
    // there was no download.
    if (!*plan)
        return Installed::Nothing;
    // Only a version goes into info.ini; what is none is refused before a file moves.
    if (!UpdateText::isVersion(newVersion))
        return Result<Installed>::failure(UpdateText::notAVersionText(), ErrorCode::Invalid);
    // The version is written from inside the run, so a failed write counts as a failed step of the
    // install and not as an error after it.
    const InstallPlan::Outcome outcome = (*plan)->run(FileC(), newVersion, [&]() -> Status {
        if (!settings.setValue(u"version"_s, newVersion))
            return Status::failure(
                u"无法把新版本号 %1 写入 info.ini，已放回原来的文件。"_s.arg(newVersion));
        return success();
    });
    if (!outcome.ok)
        return Result<Installed>::failure(outcome.message);
    return Installed::Update;
}

} // namespace UpdateInstaller
