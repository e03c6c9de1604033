/*
 * Carries out one update in a single blocking call and reports it in lines of text. run() makes
 * the asynchronous query look synchronous with a local event loop, applies the refusals that need
 * no download, then hands the list to downloadAndInstall(), which fetches, checks, ends the lock
 * holder and installs, in that order. m_server has to be set between query and download, because
 * download() builds its address from it. Failures come back as Status, and run() turns them into
 * an error line and the exit code.
 */
#include "updater/core/UnattendedUpdate.h"

#include "support/InstallationFolder.h"
#include "support/InstallationLock.h"
#include "support/UpdateText.h"
#include "updater/core/FileDownloader.h"
#include "updater/core/InstallPlan.h"
#include "updater/core/UpdateInstaller.h"
#include "updater/core/UpdateQuery.h"

#include <QDir>
#include <QEventLoop>
#include <QTextStream>

using namespace Qt::StringLiterals;

UnattendedUpdate::UnattendedUpdate(const QString &home, const QString &programFolder)
    : m_settings(home), m_programFolder(programFolder)
{
}

int UnattendedUpdate::run(QTextStream &out, QTextStream &err)
{
    // Returns the exit code itself, so a failing step can report and leave in one statement. A
    // line break inside a message becomes a space, which keeps a two-part text on one line.
    const auto fail = [&err](const QString &message) {
        QString line = message;
        line.replace(u"\r\n"_s, u" "_s);
        err << u"Rellix --unattended: "_s << line << Qt::endl;
        return Failed;
    };
    if (!m_programFolder.isEmpty() && InstallationFolder::isInstalledPrefix(m_programFolder))
        return fail(InstallationFolder::installedCopyText(m_programFolder));
    UpdateQuery query(m_settings);
    QEventLoop loop;
    // Runs while the list is still being read, so the notice comes out even when a later step
    // fails. The loop is the context object: the connection ends with it, before `query` is
    // destroyed.
    QObject::connect(&query, &UpdateQuery::versionFound, &loop, [&] {
        if (!query.update().isSigned)
            out << UpdateQuery::notSignedText() << Qt::endl;
    });
    QObject::connect(&query, &UpdateQuery::finished, &loop, &QEventLoop::quit);
    query.start(m_settings.version());
    // start() can finish before it returns, for example when no server is set. quit() does nothing
    // to a loop that is not running yet, so exec() would then wait for a signal already sent.
    if (query.isRunning())
        loop.exec();
    if (!query.result())
        return fail(query.result().error());
    if (*query.result() == UpdateQuery::Answer::NoUpdate) {
        out << u"软件无更新"_s << Qt::endl;
        return 0;
    }
    // The files come from the server that listed them.
    m_server = query.server();
    const UpdateQuery::Update &update = query.update();
    if (update.entries.isEmpty())
        return fail(update.listError.isEmpty() ? UpdateInstaller::noFileListText()
                                               : update.listError);
    const QList<FileEntry> &entries = update.entries;
    // Unsafe names and folders are refused before anything is fetched, as in the window.
    if (const Status safe = InstallPlan::checkEntries(entries); !safe)
        return fail(safe.error());
    // This empties the folder, so it has to come before the download, and after the list was
    // accepted.
    if (const Status folder = UpdateInstaller::prepareDownloadFolder(m_settings); !folder)
        return fail(folder.error());
    // Every target, before anything is fetched or ended.
    if (const Status targets = InstallPlan::checkBeforeDownload(entries, m_settings.home());
        !targets)
        return fail(targets.error());
    if (const Status done = downloadAndInstall(entries, query.update().newVersion, out); !done)
        return fail(done.error());
    return 0;
}

QList<bool> UnattendedUpdate::download(const QList<FileEntry> &entries, QStringList *reasons) const
{
    // Rows start as false: one that gets no fileFinished counts as not arrived.
    QList<bool> complete(entries.size(), false);
    FileDownloader downloader;
    downloader.setTimeoutMs(m_settings.networkTimeoutMs());
    QEventLoop loop;
    // Covers a download that finishes inside start(), where quit() would come before exec().
    bool finished = false;
    QObject::connect(&downloader, &FileDownloader::fileFinished, &loop,
                     [&complete](int row, bool done) { complete[row] = done; });
    QObject::connect(&downloader, &FileDownloader::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    downloader.start(UpdateText::url(m_server, UpdateText::filesPath()), entries,
                     m_settings.downloadPath());
    // Every file ends by its time-out at the latest.
    if (!finished)
        loop.exec();
    // Asked for complete rows too, so that reasons[i] belongs to entries[i].
    for (qsizetype i = 0; i < entries.size(); ++i)
        reasons->append(downloader.failureReason(int(i)));
    return complete;
}

Status UnattendedUpdate::downloadAndInstall(const QList<FileEntry> &entries,
                                            const QString &newVersion, QTextStream &out) const
{
    QStringList reasons;
    const QList<bool> complete = download(entries, &reasons);
    const Result<std::optional<InstallPlan>> ready =
        UpdateInstaller::check(entries, complete, m_settings);
    if (!ready && ready.errorCode() == ErrorCode::Incomplete) {
        // With a.dll and b.dll listed and b.dll failing for the reason "timeout", the message ends
        // in b.dll（timeout）; without a reason it ends in the bare name.
        QStringList names;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!complete[i])
                names << (reasons[i].isEmpty() ? entries[i].name
                                               : u"%1（%2）"_s.arg(entries[i].name, reasons[i]));
        }
        return Status::failure(ready.error() + u"："_s + names.join(u"、"_s), ready.errorCode());
    }
    if (!ready)
        return Status::failure(ready);
    // A run over a list that is not empty always has rows to install.
    if (!*ready)
        return Status::failure(UpdateInstaller::noFileListText());
    // Used below for the list of installed files. install() repeats check() and runs a plan of its
    // own, so `ready` has to live until the output is written.
    const InstallPlan &plan = **ready;
    // Found before anything is ended: the running program goes only for an install that can run.
    const InstallationLock::Ending ending = InstallationLock::endHolder(m_settings.home());
    if (ending.kind == InstallationLock::Ending::Failed)
        return Status::failure(
            u"无法结束正在运行的 Qiv-Tesk（进程 %1），没有安装任何文件。"_s.arg(ending.pid));
    if (const auto installed = UpdateInstaller::install(entries, complete, newVersion, m_settings);
        !installed)
        return Status::failure(installed);
    const QDir home(m_settings.home());
    for (const InstallPlan::Move &move : plan.moves())
        out << u"已安装 "_s << QDir::toNativeSeparators(home.relativeFilePath(move.target))
            << Qt::endl;
    out << u"新版本 "_s << newVersion << Qt::endl;
    return success();
}
