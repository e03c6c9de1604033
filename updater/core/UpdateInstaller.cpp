#include "UpdateInstaller.h"

#include "FileC.h"
#include "Settings.h"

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
    if (!files.PD_FolderExist(folder))
        files.CreateFolderSimple(folder);
    if (!QFileInfo(folder).isDir())
        return Status::failure(u"无法建立下载目录："_s + folder);
    // A link to elsewhere would have downloads written, and installed from, outside.
    const QString home = QFileInfo(settings.home()).canonicalFilePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (home.isEmpty() || real == home || !real.startsWith(home + u'/'))
        return Status::failure(
            u"下载目录指向安装目录之外：%1"_s.arg(QDir::toNativeSeparators(folder)));
    return success();
}

Report check(const QList<FileEntry> &entries, const QList<bool> &complete, const Settings &settings,
             std::optional<InstallPlan> *plan)
{
    Report report;
    if (complete.isEmpty())
        return report;
    if (complete.size() != entries.size() || complete.contains(false)) {
        report.kind = Report::Kind::Incomplete;
        report.message = incompleteText();
        return report;
    }
    QStringList downloaded;
    FileC().GetFileList(settings.downloadPath(), downloaded, u"*.*"_s);
    Result<InstallPlan> made = InstallPlan::make(entries, downloaded, settings.home());
    if (!made) {
        report.kind = Report::Kind::Damaged;
        report.message = made.error();
        return report;
    }
    // The installation folder, not the download, is in the way: a missing folder or a link.
    if (const Status targets = made->checkTargets(); !targets) {
        report.kind = Report::Kind::Failed;
        report.message = targets.error();
        return report;
    }
    report.kind = Report::Kind::Ready;
    if (plan)
        *plan = std::move(*made);
    return report;
}

Report install(const QList<FileEntry> &entries, const QList<bool> &complete,
               const QString &newVersion, const Settings &settings)
{
    std::optional<InstallPlan> plan;
    Report report = check(entries, complete, settings, &plan);
    if (report.kind != Report::Kind::Ready)
        return report;
    const InstallPlan::Outcome outcome = plan->run(FileC());
    report.moved = outcome.moved;
    if (!outcome.ok) {
        report.kind = Report::Kind::Failed;
        report.message = outcome.message;
        return report;
    }
    if (!settings.setValue(u"version"_s, newVersion)) {
        report.kind = Report::Kind::Failed;
        report.message =
            u"升级文件已全部安装，但无法把新版本号 %1 写入 info.ini。"_s.arg(newVersion);
        return report;
    }
    report.kind = Report::Kind::Installed;
    return report;
}

} // namespace UpdateInstaller
