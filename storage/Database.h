#pragma once

#include "storage/Draw.h"
#include "storage/Period.h"
#include "support/Result.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class SqliteConnection;

// Table db (draws) and table dd (number files) in db.sqlite3 of the installation folder.
// Every call opens the file, runs its statements and closes it again.
class Database
{
public:
    explicit Database(const QString &home);

    static QString fileName();
    // Table db has the id, the period and five digit columns (7), table dd the id and the number
    // text (2); columns are read by position, so a table with fewer cannot be read.
    static constexpr int DrawColumns = 7;
    static constexpr int FileColumns = 2;
    // What is wrong with a table of fewer columns, naming the file.
    static QString missingColumnsMessage(const QString &path, const QString &table, int columns);
    QString path() const { return m_path; }

    // Creates db.sqlite3 with the schema when the folder has none.
    Status ensure() const;
    static Status createSchema(SqliteConnection &c);

    Result<qint64> countDraws() const;
    // The draws with id >= firstId, ascending.
    Result<QList<Draw>> recentDraws(qint64 firstId) const;
    // The newest min(count, N) draws, oldest first.
    Result<QList<Draw>> recentWindow(qint64 count) const;
    Result<std::optional<Draw>> lastDraw() const;
    // The period of the newest draw, where the online paths continue from; empty text when no
    // draw is stored.
    Result<QString> lastPeriod() const;
    Result<bool> hasPeriod(const QString &period) const;
    // The draws whose periods lie from `from` to `to`, ascending id; stored texts of any other
    // form are compared with theirs as text.
    Result<QList<Draw>> drawsInPeriods(const Period &from, const Period &to) const;
    // The one way into table db: appends the draws in the given order in one transaction,
    // leaving out any period already stored. A draw whose period sorts before the newest stored
    // one fails the whole batch, so the ids keep the order of the draws. `progress` is told how
    // many draws of the batch are done after each one. Returns the draws stored, with their ids.
    Result<QList<Draw>> storeDraws(const QList<Draw> &draws,
                                   const std::function<void(int done)> &progress = {}) const;

    // Takes the stored draw of the period out of table db and returns it: a way back for a wrong
    // draw (one dated far ahead locks out every real draw). Fails with ErrorCode::OutOfRange
    // when no draw of that period is stored.
    Result<Draw> removeDraw(const QString &period) const;

    Result<int> countFiles() const;
    Result<QList<NumberFile>> allFiles() const;
    Result<QList<NumberFile>> fileRange(qint64 low, qint64 high) const;
    Result<std::optional<NumberFile>> oneFile(qint64 id) const;
    // Largest id, 0 for an empty table.
    Result<int> maxFileId() const;
    Status addFile(int id, const QString &haoma) const;
    // Deletes file n and moves every later file down by one, in one transaction.
    Status deleteFile(int id) const;

private:
    QString m_path;
};
