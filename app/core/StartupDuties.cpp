/*
 * Prepares the installation folder: first the download folder, then two keys of the settings file.
 * A step that fails adds a line to a shared list and the next one still runs, so the returned
 * failure names each problem.
 */
#include "app/core/StartupDuties.h"

#include "support/FileC.h"
#include "support/InstallationFiles.h"
#include "support/SystemClass.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace StartupDuties {

Status run(const QString &home, const QString &executablePath)
{
    const QDir folder(home);
    QStringList problems;

    const FileC files;
    const QString download = folder.filePath(InstallationFiles::downloadFolder());
    if (!files.PD_FolderExist(download) && !files.CreateFolderSimple(download))
        problems << u"无法创建文件夹 %1"_s.arg(QDir::toNativeSeparators(download));

    SystemClass ini;
    ini.setINIFileName(folder.filePath(InstallationFiles::settings()));
    // A key that already has a value is not rewritten, even when the program now runs from another
    // folder.
    const auto fillIfEmpty = [&](const QString &key, const QString &value) {
        if (ini.GetIniKey(u"SYS"_s, key).isEmpty() && !ini.WriteIniKey(u"SYS"_s, key, value))
            problems << u"无法写入 info.ini 的 %1"_s.arg(key);
    };
    fillIfEmpty(u"StartupPath"_s, QDir::toNativeSeparators(folder.absolutePath()));
    // Cuts at the last dot only: "a.b.exe" gives "a.b".
    fillIfEmpty(u"ExecutableFileName"_s, QFileInfo(executablePath).completeBaseName());

    if (!problems.isEmpty())
        return Status::failure(problems.join(u'\n'));
    return success();
}

} // namespace StartupDuties
