#pragma once

#include <QString>
#include <memory>

class SqliteConnection;

// Keeps the installation's db.sqlite3 open while it lives, for a program that stores and reads
// it again and again (the window). Under the write-ahead log the last connection to close copies
// the log back into the file and syncs it; while the hold is open, each operation's own
// connection closes without that, and the copy is made when the log has grown or the hold goes.
// Holds nothing when the file is not there (yet).
class DatabaseHold
{
public:
    DatabaseHold();
    explicit DatabaseHold(const QString &path);
    ~DatabaseHold();
    DatabaseHold(DatabaseHold &&) noexcept;
    DatabaseHold &operator=(DatabaseHold &&) noexcept;

    bool holds() const { return m_connection != nullptr; }

private:
    std::unique_ptr<SqliteConnection> m_connection;
};
