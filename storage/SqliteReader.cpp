#include "storage/SqliteReader.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

SqliteReader::SqliteReader(const QString &path)
{
    // A read must never leave an empty database behind where none was.
    if (!QFileInfo(path).isFile()) {
        m_error = u"数据库文件不存在：%1"_s.arg(QDir::toNativeSeparators(path));
        return;
    }
    // Opened for writing though it only reads (never to create): under the write-ahead log only
    // a connection that may write removes the log's files when it is the last to close, and a
    // read-only one left them in the installation folder after every --report or --gaps. A file
    // that cannot be written is read all the same.
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    }
    if (rc != SQLITE_OK) {
        m_error = u"无法打开数据库：%1"_s.arg(
            QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        return;
    }
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteReader::~SqliteReader()
{
    sqlite3_finalize(m_statement);
    sqlite3_close(m_db);
}

void SqliteReader::fail()
{
    m_error = u"数据库操作失败：%1"_s.arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

bool SqliteReader::prepare(const char *sql, std::initializer_list<qint64> values)
{
    if (!ok())
        return false;
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        fail();
        return false;
    }
    int index = 1;
    for (qint64 v : values) {
        if (sqlite3_bind_int64(m_statement, index++, v) != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

bool SqliteReader::next()
{
    if (!ok() || !m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

int SqliteReader::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

qint64 SqliteReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QByteArrayView SqliteReader::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column))
                 : QByteArrayView();
}
