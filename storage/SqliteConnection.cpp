#include "storage/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

int openFile(const QByteArray &file, int flags, sqlite3 **db)
{
    return sqlite3_open_v2(file.constData(), db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
}

} // namespace

SqliteConnection::SqliteConnection(const QString &path, Open mode)
{
    // A read must never leave an empty database behind where none was.
    if (mode != Open::CreateIfMissing && !QFileInfo(path).isFile()) {
        m_error = u"数据库文件不存在：%1"_s.arg(QDir::toNativeSeparators(path));
        return;
    }
    const QByteArray file = path.toUtf8();
    const int create = mode == Open::CreateIfMissing ? SQLITE_OPEN_CREATE : 0;
    int rc = openFile(file, SQLITE_OPEN_READWRITE | create, &m_db);
    if (rc != SQLITE_OK && mode == Open::Read) {
        sqlite3_close(m_db);
        m_db = nullptr;
        rc = openFile(file, SQLITE_OPEN_READONLY, &m_db);
    }
    if (rc != SQLITE_OK) {
        m_reason = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        m_error = u"无法打开数据库：%1"_s.arg(m_reason);
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 5000);
    if (mode != Open::Read)
        useWriteAheadLog();
}

void SqliteConnection::useWriteAheadLog()
{
    // A commit appends to the log and returns without waiting for the disk; the log is synced
    // before it is copied into the file. A crash of the program loses no committed draw and a
    // power cut at most the last ones, never the file. Kept in the file once set; a file that
    // cannot take it (read-only) stays as it is.
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

SqliteConnection::~SqliteConnection()
{
    // Statements are finalized by their owners first; a transaction left open is rolled back.
    sqlite3_close(m_db);
}

QString SqliteConnection::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_reason;
}

Status SqliteConnection::exec(const char *sql)
{
    if (!m_db)
        return Status::failure(m_error);
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(lastError());
    return success();
}

qint64 SqliteConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

qint64 SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}
