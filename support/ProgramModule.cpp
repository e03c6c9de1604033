#include "support/ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace ProgramModule {

QStringList candidates(const QString &programFolder, const QString &name)
{
    const QString file = name + QStringLiteral(QIVTESK_MODULE_SUFFIX);
    const QDir folder(programFolder);
    // Beside the program in a build and a Windows folder; an installed copy keeps its libraries
    // out of bin/.
    return {folder.filePath(file),
            QDir::cleanPath(folder.filePath(QStringLiteral(QIVTESK_MODULE_DIR) + u'/' + file))};
}

Result<QFunctionPointer> resolve(const QString &programFolder, const QString &name,
                                 const char *function, const QString &purpose)
{
    using R = Result<QFunctionPointer>;
    const QStringList paths = candidates(programFolder, name);
    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: what it made may outlive the caller.
        QLibrary library(path);
        if (const QFunctionPointer f = library.resolve(function))
            return f;
        return R::failure(u"无法载入%1所需的程序文件 %2：%3"_s.arg(
            purpose, QDir::toNativeSeparators(path), library.errorString()));
    }
    return R::failure(u"找不到%1所需的程序文件 %2，请重新安装 Qiv-Tesk。"_s.arg(
        purpose, QDir::toNativeSeparators(paths.first())));
}

} // namespace ProgramModule
