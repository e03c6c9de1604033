/*
 * Joins a read-only connection and one statement and gathers the failures of both in m_error. Once
 * that is set, prepare() and next() return false without touching the database.
 */
#include "storage/SqliteReader.h"

using namespace Qt::StringLiterals;

SqliteReader::SqliteReader(const QString &path)
    : m_connection(path, SqliteConnection::Open::Read), m_statement(m_connection),
      m_error(m_connection.error())
{
}

bool SqliteReader::fail()
{
    m_error = u"数据库操作失败：%1"_s.arg(m_statement.error());
    return false;
}

bool SqliteReader::prepare(const char *sql, std::initializer_list<qint64> values)
{
    if (!ok())
        return false;
    if (!m_statement.prepare(sql))
        return fail();
    int index = 0;
    for (qint64 v : values)
        m_statement.bind(index++, v);
    // bind() returns nothing, so a failed one shows only in the statement's error.
    return m_statement.ok() || fail();
}

bool SqliteReader::next()
{
    if (!ok())
        return false;
    if (m_statement.next())
        return true;
    if (!m_statement.ok())
        fail();
    return false;
}
