#pragma once

#include "storage/Database.h"
#include "storage/DrawRows.h"
#include "support/Result.h"

#include <functional>
#include <optional>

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
    // What is stored beside a window of draws read earlier: the draws after it, oldest first (at
    // most `limit`), and whether older ones are stored. Read at one moment with the check that the
    // window's `size` draws from id `firstId` to `lastId` are all still stored: nothing when one
    // was taken out (by another process, say).
    struct Beside
    {
        DrawRows added;
        bool older = false;
    };
    Result<std::optional<Beside>> beside(qint64 firstId, qint64 lastId, qsizetype size,
                                         qint64 limit) const;
    // The same draws handed over one at a time, oldest first, without keeping them; `row`
    // returns false to stop early.
    Status eachRecent(qint64 count, const std::function<bool(const DrawRowView &)> &row) const;
    // Every stored period in text order (draw order for the form yyyymmdd-nnn).
    Status eachPeriod(const std::function<void(QByteArrayView)> &period) const;

private:
    QString m_path;
};
