#pragma once

#include <QByteArrayView>
#include <QString>

class SqliteConnection;
struct sqlite3;
struct sqlite3_stmt;

// One prepared statement on a connection: values bound by position (from 0), rows read column by
// column. Binding again after a run starts the statement over. Finalized when it goes out of
// scope or is prepared again.
class SqliteStatement
{
public:
    explicit SqliteStatement(const SqliteConnection &connection);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // False (and error()) when the connection is not open or the text is no statement.
    bool prepare(const char *sql);
    bool prepare(const QString &sql) { return prepare(sql.toUtf8().constData()); }

    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    // A null text is bound as NULL, as an empty one is not.
    void bind(int index, const QString &value);
    void bindNull(int index);

    // Moves to the next row: false at the end or on failure (then error() is set).
    bool next();
    // Runs a statement that returns no rows; false (and error()) on failure.
    bool exec();

    bool ok() const { return m_error.isEmpty(); }
    // The database's own words for the failure.
    const QString &error() const { return m_error; }

    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    // NULL reads as an empty text.
    QString text(int column) const;
    // The column's text as UTF-8 bytes, valid until the next call of next(); empty for NULL.
    QByteArrayView bytes(int column) const;

private:
    void startOver();
    void fail(int rc);

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    bool m_started = false;
    QString m_error;
};
