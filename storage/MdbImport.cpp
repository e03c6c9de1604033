/*
 * Brings an Access file's data into a new SQLite file at start and words the outcome for the user.
 * prepareDatabase clears leftovers, then keeps an existing database, creates an empty one or calls
 * importMdb. That function takes the folder's lock, lets a child process fill a side file and
 * renames it to the final name only after the child reported complete counts. The lock file guards
 * the side files: they are swept only by whoever holds it.
 */
#include "storage/MdbImport.h"

#include "storage/Database.h"
#include "storage/MdbWorker.h"
#include "storage/Period.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "support/InstallationFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// The lock file's name has a dot where this prefix ends in a hyphen, so the sweep by prefix does
// not delete the lock.
const QString SideFilePrefix = u".db-import-"_s;

// Held while an import fills its side file, so that nobody takes that file for a leftover.
class ImportLock
{
public:
    explicit ImportLock(const QString &folder) : m_lock(QDir(folder).filePath(u".db-import.lock"_s))
    {
        // Stale only when its holder is gone, however long an import takes.
        m_lock.setStaleLockTime(0);
    }
    // Does not wait: a lock held elsewhere makes this return false at once.
    bool tryLock() { return m_lock.tryLock(0); }
    bool heldByAnother() const { return m_lock.error() == QLockFile::LockFailedError; }

private:
    QLockFile m_lock;
};

// The side file and what SQLite keeps beside it (a killed copy leaves a hot journal).
void removeSideFile(const QString &path)
{
    for (const QString &suffix : {QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(path + suffix);
}

void removeLeftoversLocked(const QString &folder)
{
    const QDir dir(folder);
    // Names starting with a dot are hidden on Unix and would not be listed without QDir::Hidden.
    // The pattern also matches the journals beside a side file.
    const QStringList names =
        dir.entryList({SideFilePrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        QFile::remove(dir.filePath(name));
}

} // namespace

void removeImportLeftovers(const QString &folder)
{
    // The lock is released on return, which lets importMdb take it afterwards; without the lock
    // nothing is deleted.
    ImportLock lock(folder);
    if (lock.tryLock())
        removeLeftoversLocked(folder);
}

namespace {

// Rows are copied as they were; a draw dated after tomorrow is only reported.
QStringList periodsAfterTomorrow(const QString &sqlitePath)
{
    SqliteConnection c(sqlitePath);
    SqliteStatement q(c);
    // yyyymmdd-nnn sorts by date as text: every later day sorts after tomorrow's "-999".
    QStringList ahead;
    // The glob keeps out periods of other forms, which may sort after the bound without being
    // later days. If the database cannot be read, the list stays empty and the import still counts
    // as done.
    if (c.ok() && q.prepare("select qihao from db where qihao>? and qihao glob "
                            "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9]' "
                            "order by qihao")) {
        q.bind(0, Period(QDate::currentDate().addDays(1), 999).text());
        while (q.next())
            ahead << q.text(0);
    }
    return ahead;
}

} // namespace

Result<MdbImportCounts> importMdb(const QString &mdbPath, const QString &sqlitePath,
                                  const MdbImportProgress &progress)
{
    using R = Result<MdbImportCounts>;
    const QString target = QDir::toNativeSeparators(sqlitePath);
    if (QFileInfo::exists(sqlitePath))
        return R::failure(u"%1 已经存在，不会覆盖。"_s.arg(target));
    const QString folder = QFileInfo(sqlitePath).absolutePath();
    // Declared before the temporary file and so destroyed after it: the side file is cleaned up
    // while the lock is still held.
    ImportLock lock(folder);
    if (!lock.tryLock())
        return R::failure(lock.heldByAnother()
                              ? u"另一个导入正在写入 %1，请等它结束。"_s.arg(target)
                              : u"无法创建数据库文件 %1。"_s.arg(target));
    // Must run before the new side file is created, since it would match the same pattern.
    removeLeftoversLocked(folder);

    // Filled under a side name and moved into place once complete.
    QTemporaryFile temp(QDir(folder).filePath(SideFilePrefix + u"XXXXXX"_s));
    if (!temp.open())
        return R::failure(u"无法创建数据库文件 %1。"_s.arg(target));
    // Closed so that the child can fill it; the file stays on disk under its name.
    temp.close();
    const R counts = MdbWorker::copyInChild(QCoreApplication::applicationFilePath(), mdbPath,
                                            temp.fileName(), progress);
    if (!counts) {
        // The temporary file object would remove only the file itself, not the journals SQLite may
        // have left beside it.
        removeSideFile(temp.fileName());
        return counts;
    }
    // QFile::rename fails when the target exists, so a database that appeared during the copy is
    // not replaced. The check at the top only spares the user a useless wait.
    if (!QFile::rename(temp.fileName(), sqlitePath)) {
        removeSideFile(temp.fileName());
        return R::failure(QFileInfo::exists(sqlitePath) ? u"%1 已经存在，不会覆盖。"_s.arg(target)
                                                        : u"无法创建数据库文件 %1。"_s.arg(target));
    }
    // The side name was given up by the rename, so there is nothing left to remove under it.
    temp.setAutoRemove(false);
    MdbImportCounts result = *counts;
    // The child reports three numbers only; this list is read from the finished file.
    result.afterTomorrow = periodsAfterTomorrow(sqlitePath);
    return result;
}

QString importSummary(const MdbImportCounts &counts, const QString &source)
{
    QString text = u"已从 %1 导入 %2 期开奖号码和 %3 组号码文件。"_s.arg(source)
                       .arg(counts.draws)
                       .arg(counts.files);
    if (counts.duplicatePeriods > 0)
        text += u"有 %1 行开奖记录的期号与前面的重复，未导入（每个期号只保留第一行）。"_s.arg(
            counts.duplicatePeriods);
    if (!counts.afterTomorrow.isEmpty())
        text += u"其中 %1 的日期晚于明天，已按原样导入；它会使新的开奖无法保存，可用 Qiv-Tesk "
                "--remove-draw 期号 删除。"_s.arg(counts.afterTomorrow.join(u'、'));
    return text;
}

Status prepareDatabase(const QString &home, const MdbImportProgress &progress, QString *notice)
{
    // Runs even when the database exists, as an earlier import may have been killed after another
    // one succeeded.
    removeImportLeftovers(home);
    Database database(home);
    if (QFileInfo::exists(database.path()))
        return success();
    const QString mdb = InstallationFiles::path(home, InstallationFiles::accessDatabase());
    if (!QFileInfo::exists(mdb))
        return database.ensure();
    Result<MdbImportCounts> counts = importMdb(mdb, database.path(), progress);
    if (!counts) {
        QString reason = counts.error();
        // The reason is followed directly by another sentence, so it needs its full stop.
        if (!reason.endsWith(u'。'))
            reason += u'。';
        return Status::failure(
            u"导入 db.mdb 失败：%1没有创建 db.sqlite3，db.mdb 保持原样。"_s.arg(reason));
    }
    if (notice)
        *notice = importSummary(*counts);
    return success();
}
