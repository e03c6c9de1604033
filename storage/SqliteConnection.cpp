#include "storage/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

using namespace Qt::StringLiterals;

SqliteConnection::SqliteConnection(const QString &path, Open mode)
{
    static std::atomic<int> counter{0};
    m_name = u"qivtesk-db-%1"_s.arg(counter++);
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    // A read must never leave an empty database behind where none was.
    if (mode == Open::Existing && !QFileInfo(path).isFile())
        m_error = u"数据库文件不存在：%1"_s.arg(QDir::toNativeSeparators(path));
    else if (!m_db.open())
        m_error = u"无法打开数据库：%1"_s.arg(m_db.lastError().text());
    else
        useWriteAheadLog(m_db);
}

void SqliteConnection::useWriteAheadLog(QSqlDatabase &db)
{
    // A commit appends to the log and returns without waiting for the disk; the log is synced
    // before it is copied into the file. A crash of the program loses no committed draw and a
    // power cut at most the last ones, never the file. Kept in the file once set; a file that
    // cannot take it (read-only) stays as it is.
    QSqlQuery q(db);
    q.exec(u"PRAGMA journal_mode=WAL"_s);
    q.exec(u"PRAGMA synchronous=NORMAL"_s);
}

SqliteConnection::~SqliteConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

Status SqliteConnection::beginWrite()
{
    // A deferred transaction that has read first is refused the write lock at once, without
    // the busy wait, while another process writes.
    QSqlQuery q(m_db);
    if (q.exec(u"BEGIN IMMEDIATE"_s))
        return success();
    return Status::failure(q.lastError().text());
}
