#pragma once

#include "Database.h"
#include "DrawRows.h"
#include "Result.h"

#include <functional>

// The bulk reads of table db, for windows of hundreds of thousands of draws: one statement each
// that SQLite answers from the id or the period index without sorting, rows read as raw bytes.
class DrawReader
{
public:
    explicit DrawReader(const Database &db) : m_path(db.path()) {}

    // The newest min(count, N) draws, oldest first, compact.
    Result<DrawRows> recentRows(qint64 count) const;
    // The draws stored after the one with id `lastId`, oldest first, at most `limit` of them.
    Result<DrawRows> rowsAfter(qint64 lastId, qint64 limit) const;
    // The same draws handed over one at a time, oldest first, without keeping them; `row`
    // returns false to stop early.
    Status eachRecent(qint64 count, const std::function<bool(const DrawRowView &)> &row) const;
    // Every stored period in text order (draw order for the form yyyymmdd-nnn).
    Status eachPeriod(const std::function<void(QByteArrayView)> &period) const;

private:
    QString m_path;
};
