#include "UpdateInstaller.h"

#include "FileC.h"
#include "InstallPlan.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

namespace UpdateInstaller {

QString incompleteText()
{
    return u"发现不完整数据，请重新下载"_s;
}

Report install(const QList<FileEntry> &entries, const QList<bool> &complete,
               const QString &newVersion, const Settings &settings)
{
    Report report;
    if (complete.isEmpty())
        return report;
    if (complete.size() != entries.size() || complete.contains(false)) {
        report.kind = Report::Kind::Incomplete;
        report.message = incompleteText();
        return report;
    }
    const FileC files;
    QStringList downloaded;
    files.GetFileList(settings.downloadPath(), downloaded, u"*.*"_s);
    const Result<InstallPlan> plan = InstallPlan::make(entries, downloaded, settings.home());
    if (!plan) {
        report.kind = Report::Kind::Damaged;
        report.message = plan.error();
        return report;
    }
    const InstallPlan::Outcome outcome = plan->run(files);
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
