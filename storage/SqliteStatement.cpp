/*
 * Wraps one SQLite statement: prepare() compiles it, bind() fills its values, next() steps it and
 * the column readers look at the row it stands on. An error stays until prepare() on an open
 * connection clears it, and next() does not step meanwhile. m_started notes that the statement was
 * stepped and has to be reset before new values or another run.
 */
#include "storage/SqliteStatement.h"

#include "storage/SqliteConnection.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(const SqliteConnection &connection)
    : m_db(connection.handle()), m_error(connection.error())
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(int rc)
{
    m_error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
}

bool SqliteStatement::prepare(const char *sql)
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_started = false;
    // The connection's error, taken over by the constructor, stays in place here.
    if (!m_db)
        return false;
    m_error.clear();
    if (const int rc = sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr); rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    return true;
}

// SQLite refuses values for a statement that was stepped and not reset. A reset keeps the bound
// values, so a position not bound again holds its earlier one.
void SqliteStatement::startOver()
{
    if (m_started) {
        sqlite3_reset(m_statement);
        m_started = false;
    }
}

void SqliteStatement::bind(int index, qint64 value)
{
    startOver();
    // SQLite counts parameters from 1, callers from 0.
    if (const int rc = sqlite3_bind_int64(m_statement, index + 1, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bind(int index, const QString &value)
{
    if (value.isNull())
        return bindNull(index);
    startOver();
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `text` is gone when this call returns.
    if (const int rc = sqlite3_bind_text(m_statement, index + 1, text.constData(), int(text.size()),
                                         SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindNull(int index)
{
    startOver();
    if (const int rc = sqlite3_bind_null(m_statement, index + 1); rc != SQLITE_OK)
        fail(rc);
}

bool SqliteStatement::next()
{
    if (!ok() || !m_statement)
        return false;
    m_started = true;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(rc);
    return false;
}

bool SqliteStatement::exec()
{
    startOver();
    next();
    // next() is false at a normal end too, so success is read from the error and from there being
    // a statement at all.
    return ok() && m_statement;
}

int SqliteStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    const QByteArrayView b = bytes(column);
    return QString::fromUtf8(b.data(), b.size());
}

QByteArrayView SqliteStatement::bytes(int column) const
{
    // The text is asked for before its length: this call may convert the value to UTF-8, and the
    // length must be that of the converted bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column))
                : QByteArrayView();
}
