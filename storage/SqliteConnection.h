#pragma once

#include <QSqlDatabase>
#include <QString>

#include "support/Result.h"

// One open of a SQLite file for one operation; closed and removed when it goes out of scope.
class SqliteConnection
{
public:
    enum class Open { Existing, CreateIfMissing };

    explicit SqliteConnection(const QString &path, Open mode = Open::Existing);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QSqlDatabase &db() { return m_db; }
    // Starts a transaction that writes. It takes the write lock at once, so a second writer
    // waits for the first (the busy time-out) instead of failing when it comes to write.
    // Fails with the database's reason.
    Status beginWrite();

private:
    static void useWriteAheadLog(QSqlDatabase &db);

    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
};
