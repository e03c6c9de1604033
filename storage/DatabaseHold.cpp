/*
 * Owns one open connection for the object's lifetime, dropping it at once if opening failed.
 */
#include "storage/DatabaseHold.h"

#include "storage/SqliteConnection.h"

DatabaseHold::DatabaseHold() = default;

DatabaseHold::DatabaseHold(const QString &path)
    : m_connection(std::make_unique<SqliteConnection>(path))
{
    if (!m_connection->ok())
        m_connection.reset();
}

// Defaulted here, where SqliteConnection is a complete type, as unique_ptr needs to delete it.
DatabaseHold::~DatabaseHold() = default;
DatabaseHold::DatabaseHold(DatabaseHold &&) noexcept = default;
DatabaseHold &DatabaseHold::operator=(DatabaseHold &&) noexcept = default;
