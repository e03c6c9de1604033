/*
 * Turns a checked file list into moves from the download folder to their targets, and carries them
 * out so that a failure can be undone. make() validates the entries and builds the moves; the
 * check methods then compare them with the file system without changing it. run() takes the lock,
 * writes the journal, keeps copies of the old files, moves the new ones in, tries the programs and
 * calls finish. Until finish has succeeded, a failing step leads back through rollBack(); after
 * that only the copies and the journal are cleared away.
 */
#include "updater/core/InstallPlan.h"

#include "support/FileC.h"
#include "support/InstallJournal.h"
#include "support/InstallationFiles.h"
#include "support/ReplacedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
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
    // The added slash keeps a sibling out: "/opt/game2" is not inside "/opt/game". An empty path
    // is what canonicalFilePath() gives for something that does not exist, so it counts as
    // outside.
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
    // Nothing is replaced here, so there are no permissions to copy. Each execute bit follows its
    // read bit: 0644 becomes 0755, and 0640 becomes 0750.
    QFileDevice::Permissions p = QFile::permissions(move.source);
    if (p & QFileDevice::ReadOwner)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (p & QFileDevice::ReadGroup)
        p |= QFileDevice::ExeGroup;
    if (p & QFileDevice::ReadOther)
        p |= QFileDevice::ExeOther;
    QFile::setPermissions(move.source, p);
}

// Finds a free name beside the target: the suffix alone, then the suffix with 1, 2 and so on. It
// creates nothing, so the name is free only until something else takes it.
QString backupPath(const QString &target, const QList<InstallPlan::Move> &moves)
{
    for (int n = 0;; ++n) {
        const QString path =
            target + ReplacedFiles::suffix() + (n ? QString::number(n) : QString());
        // A name that is itself a target of this update is skipped even if no file is there yet; a
        // later move would overwrite the copy.
        const bool planned = std::any_of(moves.cbegin(), moves.cend(), [&](const auto &m) {
            return m.target.compare(path, Qt::CaseInsensitive) == 0;
        });
        // exists() follows links and is false for a broken one, so links are asked for separately.
        if (!planned && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

// One rename over the old file, so the target is there at every moment. Windows refuses that
// for a running program (the updater replacing itself) but lets it be renamed: the running copy
// goes aside under a name the next start tidies away, and the new file takes its place.
bool moveIntoPlace(const FileC &files, const InstallPlan::Move &move,
                   const QList<InstallPlan::Move> &moves)
{
    if (files.FEH_MoveFile(move.source, move.target, 1) == 1)
        return true;
#ifdef _WIN32
    // With no old file in the way, renaming it aside cannot help; the first move failed for
    // another reason.
    if (!QFileInfo::exists(move.target))
        return false;
    // run() has already kept a copy under the first free name, so this call finds the next one and
    // the two do not collide.
    const QString aside = backupPath(move.target, moves);
    if (files.FEH_MoveFile(move.target, aside, 0) == 0)
        return false;
    if (files.FEH_MoveFile(move.source, move.target, 0) == 1)
        return true;
    // The new file could not take the freed place, so the old one is renamed back; the move still
    // counts as failed.
    files.FEH_MoveFile(aside, move.target, 0);
#else
    Q_UNUSED(moves);
#endif
    return false;
}

// A program that does not start is not left in place: run with --version, it has to end well
// within the time.
Status programRuns(const QString &path)
{
    QProcess p;
    p.setWorkingDirectory(QFileInfo(path).absolutePath());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, {u"--version"_s});
    if (!p.waitForStarted(10000))
        return Status::failure(p.errorString());
    if (!p.waitForFinished(InstallPlan::ProgramCheckMs)) {
        // kill() only asks for the end; waiting for it lets the process go before the caller
        // starts putting the old file back.
        p.kill();
        p.waitForFinished();
        return Status::failure(u"%1 秒内没有结束"_s.arg(InstallPlan::ProgramCheckMs / 1000));
    }
    // The exit code means something only after a normal exit, so a crash is sorted out first.
    if (p.exitStatus() != QProcess::NormalExit)
        return Status::failure(u"异常结束"_s);
    if (p.exitCode() != 0)
        return Status::failure(u"退出码 %1"_s.arg(p.exitCode()));
    return success();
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
    // Both separators are refused on every platform, since the name is joined to folder paths as
    // it stands. The colon covers drive prefixes.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    return !hasControlCharacter(name);
}

// An empty string is a valid answer, the installation folder itself, while nullopt is a refusal;
// callers have to test the optional, not the text. "\styles\sub\" becomes "/styles/sub/" and then,
// without its outer slashes, "styles/sub".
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
        // Only one leading slash was removed, so "\\host\x" arrives as "/host/x" and fails on its
        // empty first part. ".." is refused at any depth, even where the path would end up inside
        // again.
        if (part.isEmpty() || part == u"." || part == u"..")
            return std::nullopt;
    }
    // A file installed into download/ would be moved onto itself and then block every later
    // update as a stray file.
    if (parts.first().compare(InstallationFiles::downloadFolder(), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return path;
}

QString InstallPlan::userDataText(const QString &name)
{
    return u"升级文件列表要替换用户数据 %1，已拒绝，没有下载任何文件。"_s.arg(name);
}

Status InstallPlan::checkEntries(const QList<FileEntry> &entries)
{
    // Compared without case: on Windows INFO.INI is info.ini.
    static const QStringList userData{u"db.sqlite3"_s, InstallationFiles::accessDatabase(),
                                      InstallationFiles::settings(),
                                      InstallationFiles::refreshInterval()};
    QSet<QString> names;
    for (const FileEntry &entry : entries) {
        // Checked before the general name rules so that the message names the file. Blanks around
        // the name are ignored, and the entry's folder makes no difference.
        if (userData.contains(entry.name.trimmed(), Qt::CaseInsensitive))
            return Status::failure(userDataText(entry.name));
        // A repeated name is refused even for two different folders, because both entries would
        // share one source file in the download folder.
        if (!isSafeName(entry.name) || !relativeFolder(entry.folder) || names.contains(entry.name))
            return Status::failure(damagedText());
        names.insert(entry.name);
    }
    return success();
}

Result<InstallPlan> InstallPlan::make(const QList<FileEntry> &entries,
                                      const QStringList &downloaded, const QString &home)
{
    if (const Status safe = checkEntries(entries); !safe)
        return Result<InstallPlan>::failure(safe);
    // Names in the list are unique by now, so equal counts together with the presence test below
    // mean the two sets match. Three entries and four downloaded files fail here: one file is a
    // stray.
    if (downloaded.size() != entries.size())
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
        // Dereferenced without a test because checkEntries() has already refused any folder that
        // gives nullopt.
        const QString folder = *relativeFolder(entry.folder);
        const QString target = folder.isEmpty() ? root.filePath(entry.name)
                                                : root.filePath(folder + u'/' + entry.name);
        plan.m_moves.append({entry.name, download.filePath(entry.name), target});
    }
    return plan;
}

Status InstallPlan::checkBeforeDownload(const QList<FileEntry> &entries, const QString &home)
{
    QStringList names;
    for (const FileEntry &entry : entries)
        names << entry.name;
    // The list's own names stand in for the downloaded ones, so the count and presence tests pass
    // and only the list and the targets are judged.
    const Result<InstallPlan> plan = make(entries, names, home);
    if (!plan)
        return Status::failure(plan);
    return plan->checkDestinations();
}

Status InstallPlan::checkTargets() const
{
    for (const Move &move : m_moves) {
        const QFileInfo source(move.source);
        // isFile() follows links, so a link to a plain file would pass without the first test.
        if (source.isSymLink() || !source.isFile())
            return Status::failure(damagedText());
    }
    return checkDestinations();
}

Status InstallPlan::checkDestinations() const
{
    const QString home = QFileInfo(m_home).canonicalFilePath();
    const QString download = QFileInfo(m_download).canonicalFilePath();
    // A missing download folder has an empty real path and fails here, so the folder has to exist
    // even before the first download.
    if (!isInside(download, home) || download == home)
        return Status::failure(damagedText());
    for (const Move &move : m_moves) {
        // A file cannot take a folder's place; found now, not after the program was ended.
        const QFileInfo target(move.target);
        if (target.isDir() && !target.isSymLink())
            return Status::failure(
                u"升级文件 %1 的安装位置 %2 是一个目录，没有安装任何文件，版本号未更新。"_s.arg(
                    move.name, QDir::toNativeSeparators(move.target)));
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

void InstallPlan::step(const QString &what) const
{
    if (m_stepHook)
        m_stepHook(what);
}

QStringList InstallPlan::rollBack(const FileC &files, const QList<Applied> &applied) const
{
    QStringList stuck;
    // Undone in reverse order, and one failure does not stop the rest. prepend() brings the names
    // of the stuck files back into list order.
    for (auto it = applied.crbegin(); it != applied.crend(); ++it) {
        const Move &move = *it->move;
        bool back;
        // No backup means nothing stood at the target before, so moving the new file back to its
        // source restores the old state.
        if (it->backup.isEmpty()) {
            back = files.FEH_MoveFile(move.target, move.source, 1) == 1;
        } else {
            // The new file back into download/, the old one over it in one step: the target is
            // never missing.
            InstallJournal::keepCopy(move.target, move.source);
            back = InstallJournal::restore(it->backup, move.target);
        }
        if (!back)
            stuck.prepend(move.name);
    }
    return stuck;
}

InstallPlan::Outcome InstallPlan::run(const FileC &files, const QString &newVersion,
                                      const std::function<Status()> &finish) const
{
    Outcome outcome;
    if (const Status checked = checkTargets(); !checked) {
        outcome.message = checked.error();
        return outcome;
    }
    // One install at a time, and none undone by a start of either program meanwhile.
    QLockFile lock(InstallJournal::lockPath(m_home));
    // Age alone must not make the lock stale: QLockFile's default is 30 seconds, and an install
    // can take longer. The lock is held until run() returns.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        outcome.message = u"另一个升级正在安装，没有移动任何文件，版本号未更新。"_s;
        return outcome;
    }
    const QDir root(m_home);
    QList<Applied> planned;
    QList<InstallJournal::Step> journal;
    for (const Move &move : m_moves) {
        const QFileInfo old(move.target);
        Applied a{&move, {}};
        // An empty backup records that the target was free; rollBack() and the cleanup both rely
        // on this. A broken link counts as something to keep.
        if (old.exists() || old.isSymLink())
            a.backup = backupPath(move.target, m_moves);
        planned.append(a);
        journal.append({root.relativeFilePath(move.target), root.relativeFilePath(move.source),
                        a.backup.isEmpty() ? QString() : root.relativeFilePath(a.backup)});
    }
    step(u"journal"_s);
    // Written before any file is touched, so an install cut off at a later step leaves a record of
    // its targets, sources and backups.
    if (!InstallJournal::write(m_home, newVersion, journal)) {
        outcome.message = u"无法写入升级记录 %1，没有移动任何文件，版本号未更新。"_s.arg(
            QDir::toNativeSeparators(InstallJournal::journalPath(m_home)));
        return outcome;
    }
    // The old files are kept beside themselves first; each target stays in place meanwhile.
    for (const Applied &a : std::as_const(planned)) {
        if (a.backup.isEmpty())
            continue;
        step(u"backup "_s + a.move->name);
        if (!InstallJournal::keepCopy(a.move->target, a.backup)) {
            // Copies not made yet are included, which is harmless: backupPath() chose names that
            // were free, so nothing older is deleted.
            for (const Applied &b : std::as_const(planned)) {
                if (!b.backup.isEmpty())
                    QFile::remove(b.backup);
            }
            InstallJournal::remove(m_home);
            outcome.message = u"无法保留 %1 的旧文件，没有移动任何文件，版本号未更新。"_s.arg(
                QDir::toNativeSeparators(a.move->target));
            return outcome;
        }
    }
    const auto undo = [&](const QList<Applied> &applied, const QString &message) {
        outcome.moved = rollBack(files, applied);
        // While a file could not be put back, the journal stays, since it still holds the path of
        // that file's backup.
        if (outcome.moved.isEmpty())
            InstallJournal::remove(m_home);
        outcome.message = message;
        return outcome;
    };
    QList<Applied> applied;
    for (const Applied &a : std::as_const(planned)) {
        const Move &move = *a.move;
        carryPermissions(move);
        step(u"move "_s + move.name);
        if (!moveIntoPlace(files, move, m_moves)) {
            // The message is built after the undo because it lists outcome.moved, which by then
            // holds only the names that could not be put back.
            undo(applied, {});
            outcome.message =
                u"无法将 %1 移动到 %2，安装已停止。\r\n已移入的文件：%3\r\n版本号未更新。"_s.arg(
                    move.name, QDir::toNativeSeparators(move.target), nameList(outcome.moved));
            // The kept copies of this file and of those after it are no longer needed.
            for (const Applied &b : std::as_const(planned)) {
                // Applied files are passed over: where one could not be restored, its backup may
                // be the only copy of the old file.
                if (!applied.contains(b) && !b.backup.isEmpty())
                    QFile::remove(b.backup);
            }
            return outcome;
        }
        // Added only after the move succeeded, so an undo does not touch the file whose move
        // failed.
        applied.append(a);
        outcome.moved.append(move.name);
    }
    step(u"check"_s);
    // Waits until every file is in place, so a program is tried together with the other files of
    // its update.
    for (const Applied &a : std::as_const(applied)) {
        if (!isProgramName(a.move->name))
            continue;
        if (const Status runs = programRuns(a.move->target); !runs)
            return undo(applied, u"新的 %1 无法运行（%2），已放回原来的文件，版本号未更新。"_s.arg(
                                     a.move->name, runs.error()));
    }
    step(u"version"_s);
    if (finish) {
        // The last step that can still fail the run. It comes before the cleanup because undoing
        // needs the backups.
        if (const Status done = finish(); !done)
            return undo(applied, done.error());
    }
    for (const Applied &a : std::as_const(applied)) {
        if (a.backup.isEmpty())
            continue;
        step(u"cleanup "_s + a.move->name);
        // The result is not looked at: the new version is already in place, and a leftover copy
        // does not turn the install into a failure.
        files.FEH_DeleteFile(a.backup);
    }
    step(u"done"_s);
    // Removed after the backups, so that an end in the middle of the cleanup still leaves their
    // paths on record.
    InstallJournal::remove(m_home);
    outcome.ok = true;
    return outcome;
}
