#pragma once

#include <QString>

#include "support/Result.h"

struct sqlite3;

// One open of a SQLite file for one operation, through SQLite's own interface; closed when it
// goes out of scope. Every open waits up to 5 s for another process's lock.
class SqliteConnection
{
public:
    enum class Open {
        // Reads and writes a file that must exist; the write-ahead log is switched on.
        Existing,
        // The same, creating the file when it is missing.
        CreateIfMissing,
        // Only reads a file that must exist, and leaves its journal mode alone. Opened for
        // writing all the same where it can be: under the write-ahead log only a connection that
        // may write removes the log's files when it is the last to close. A file that cannot be
        // written is read all the same.
        Read,
    };

    explicit SqliteConnection(const QString &path, Open mode = Open::Existing);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    sqlite3 *handle() const { return m_db; }
    // The database's own words for the last failure on this connection, or why it did not open.
    QString lastError() const;

    // Runs statements without values or rows; fails with the database's reason.
    Status exec(const char *sql);
    // Starts a transaction that writes. It takes the write lock at once, so a second writer
    // waits for the first (the busy time-out) instead of failing when it comes to write.
    // Fails with the database's reason.
    Status beginWrite() { return exec("BEGIN IMMEDIATE"); }
    Status begin() { return exec("BEGIN"); }
    Status commit() { return exec("COMMIT"); }
    Status rollback() { return exec("ROLLBACK"); }

    qint64 lastInsertId() const;
    // Rows changed by the last insert, update or delete.
    qint64 changes() const;

private:
    void useWriteAheadLog();

    sqlite3 *m_db = nullptr;
    QString m_error;
    QString m_reason;
};
