#pragma once

#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"

#include <QByteArrayView>
#include <QString>
#include <initializer_list>

// A read-only open of a SQLite file for the bulk reads: rows come back as raw column bytes, with
// no QString per value, so hundreds of thousands of draws read in a few milliseconds. One
// statement at a time; closed when it goes out of scope.
class SqliteReader
{
public:
    explicit SqliteReader(const QString &path);

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Prepares the statement with its numbers bound; false (and error()) on failure.
    bool prepare(const char *sql, std::initializer_list<qint64> values = {});
    // Moves to the next row: false at the end or on failure (then error() is set).
    bool next();

    // The columns of the prepared statement's rows.
    int columnCount() const { return m_statement.columnCount(); }
    qint64 integer(int column) const { return m_statement.integer(column); }
    // The column's text as UTF-8 bytes, valid until the next call of next(); empty for NULL.
    QByteArrayView text(int column) const { return m_statement.bytes(column); }

private:
    bool fail();

    SqliteConnection m_connection;
    SqliteStatement m_statement;
    QString m_error;
};
