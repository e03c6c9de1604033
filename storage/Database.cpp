/*
 * Reads and writes draws and number files through short-lived SQLite connections, and turns SQL
 * outcomes into results holding either data or a message for the user. Reads go through selectAll
 * or selectValue, which bind the values and convert the rows. The writers with several steps open
 * a transaction, carry a running status that skips the remaining steps after the first failure,
 * then commit or roll back. Columns are read by position, so the schema, the row readers and the
 * column counts must change together. Where the folder has no database file yet, ensure has to run
 * before the other calls.
 */
#include "storage/Database.h"

#include "storage/Period.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// Wording for failed reads and schema statements; failed writes go through writeError, which also
// names the file.
QString queryError(const QString &reason)
{
    return u"数据库操作失败：%1"_s.arg(reason);
}

// A value bound to a statement: a number, a text, or NULL (std::monostate).
using Value = std::variant<std::monostate, qint64, QString>;

// Prepares and runs a statement with its values bound; fails with the database's reason. Rows,
// if any, are read on with q.next().
Status exec(SqliteStatement &q, const char *sql, std::initializer_list<Value> values)
{
    if (!q.prepare(sql))
        return Status::failure(q.error());
    // Parameters count from 0 here: the first ? takes the first value of the list.
    int index = 0;
    for (const Value &v : values) {
        if (const auto *n = std::get_if<qint64>(&v))
            q.bind(index, *n);
        else if (const auto *t = std::get_if<QString>(&v))
            q.bind(index, *t);
        else
            q.bindNull(index);
        ++index;
    }
    // The binds are not checked one by one; the statement's state after the loop tells whether
    // they all went in.
    return q.ok() ? success() : Status::failure(q.error());
}

// Like exec, for a statement that returns no rows.
Status run(SqliteStatement &q, const char *sql, std::initializer_list<Value> values)
{
    Status s = exec(q, sql, values);
    if (s && !q.exec())
        return Status::failure(q.error());
    return s;
}

// A failed write names the file: a read-only or damaged file is no fault of the draw or the
// number file.
QString writeError(const QString &path, const QString &reason)
{
    return u"无法写入数据库 %1：%2"_s.arg(QDir::toNativeSeparators(path), reason);
}

// A failure of the database itself during a write names the file; a refusal of the data (a code
// of its own) passes unchanged.
Status writeFailure(const QString &path, const Status &s)
{
    if (s || s.errorCode() != ErrorCode::Failed)
        return s;
    return Status::failure(writeError(path, s.error()));
}

// Expects the column order of createSchema: id, qihao, then wan to ge in columns 2 to 6. The five
// digit columns are joined, so 1, 2, 3, 4, 5 becomes "12345".
Draw drawFromRow(const SqliteStatement &q)
{
    Draw d;
    d.id = q.integer(0);
    d.period = q.text(1);
    for (int col = 2; col <= 6; ++col)
        d.digits += q.text(col);
    return d;
}

// Expects id, then haoma; the id is narrowed to int, the type addFile and deleteFile take.
NumberFile fileFromRow(const SqliteStatement &q)
{
    return NumberFile{int(q.integer(0)), q.text(1)};
}

// Runs a query and converts its rows with `read`, giving an empty list when none match. Passing
// `table` and `columns` turns on the width check, which a "select *" read by position needs; extra
// columns at the end pass it.
template <typename T, typename Read>
Result<QList<T>> selectAll(const QString &path, const char *sql,
                           std::initializer_list<Value> values, Read read,
                           const char *table = nullptr, int columns = 0)
{
    SqliteConnection c(path);
    if (!c.ok())
        return Result<QList<T>>::failure(c.error());
    SqliteStatement q(c);
    if (Status s = exec(q, sql, values); !s)
        return Result<QList<T>>::failure(queryError(s.error()));
    // Missing columns would read as empty values: periods with blank digits, files without codes.
    if (table && q.columnCount() < columns)
        return Result<QList<T>>::failure(
            Database::missingColumnsMessage(path, QString::fromLatin1(table), q.columnCount()));
    QList<T> rows;
    while (q.next())
        rows.append(read(q));
    // next() returns false both at the end of the rows and on an error, so the state is asked
    // afterwards; otherwise a read broken off halfway would pass as a complete list.
    if (!q.ok())
        return Result<QList<T>>::failure(queryError(q.error()));
    return rows;
}

// Reads the first column of the first row as a number. Meant for aggregates such as count(*),
// which give one row even for an empty table, so having no row is treated as a failure.
Result<qint64> selectValue(const QString &path, const char *sql,
                           std::initializer_list<Value> values)
{
    SqliteConnection c(path);
    if (!c.ok())
        return Result<qint64>::failure(c.error());
    SqliteStatement q(c);
    if (Status s = exec(q, sql, values); !s)
        return Result<qint64>::failure(queryError(s.error()));
    if (!q.next()) {
        if (!q.ok())
            return Result<qint64>::failure(queryError(q.error()));
        return Result<qint64>::failure(u"数据库没有返回结果"_s);
    }
    return q.integer(0);
}

// Narrows a count or an id to int and hands a failure on with its error.
Result<int> toInt(const Result<qint64> &n)
{
    return n ? Result<int>(int(*n)) : Result<int>::failure(n);
}

} // namespace

// Only works out the path; no file is opened or created here.
Database::Database(const QString &home) : m_path(QDir(home).filePath(fileName())) {}

QString Database::fileName()
{
    return u"db.sqlite3"_s;
}

// A table name other than "db" is described as the number file table. The expected counts come
// from the same constants the reads check against, so message and check agree.
QString Database::missingColumnsMessage(const QString &path, const QString &table, int columns)
{
    const bool draws = table == u"db";
    return u"数据库 %1 的表 %2 只有 %3 列，缺少%4的列（应为 %5 共 %6 列），无法读取。"_s.arg(
        QDir::toNativeSeparators(path), table, QString::number(columns),
        draws ? u"开奖号"_s : u"号码"_s,
        draws ? u"id、qihao、wan、qian、bai、shi、ge"_s : u"id、haoma"_s,
        QString::number(draws ? DrawColumns : FileColumns));
}

// Can be repeated on a database that already has the tables. The unique index makes the database
// itself refuse a second row for a period. AUTOINCREMENT keeps ids of removed draws from being
// used again, so a higher id means a later insert; dd goes without it because callers choose its
// ids.
Status Database::createSchema(SqliteConnection &c)
{
    static const char *const statements[] = {
        ("CREATE TABLE IF NOT EXISTS db (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "qihao TEXT NOT NULL, wan TEXT, qian TEXT, bai TEXT, shi TEXT, ge TEXT)"),
        "CREATE UNIQUE INDEX IF NOT EXISTS db_qihao ON db(qihao)",
        "CREATE TABLE IF NOT EXISTS dd (id INTEGER PRIMARY KEY, haoma TEXT NOT NULL)",
    };
    for (const char *sql : statements) {
        if (Status s = c.exec(sql); !s)
            return Status::failure(queryError(s.error()));
    }
    return success();
}

// An existing file is accepted as it is, without a look at its tables.
Status Database::ensure() const
{
    if (QFileInfo(m_path).isFile())
        return success();
    // Build the schema in a side file and move it into place, so a failure leaves no half file.
    const QString temp = m_path + u".new"_s;
    // Drops what an interrupted earlier attempt may have left, so the schema starts from an empty
    // file.
    QFile::remove(temp);
    {
        QFile touch(temp);
        if (!touch.open(QIODevice::WriteOnly))
            return Status::failure(
                u"无法创建数据库文件：%1"_s.arg(QDir::toNativeSeparators(m_path)));
    }
    Status status = success();
    {
        // The connection lives in its own block so that it is closed before the file is renamed or
        // removed.
        SqliteConnection c(temp);
        status = c.ok() ? createSchema(c) : Status::failure(c.error());
    }
    // QFile::rename does not overwrite: if a database has appeared at the path in the meantime,
    // this fails and that file stays untouched.
    if (status && !QFile::rename(temp, m_path))
        status = Status::failure(u"无法创建数据库文件：%1"_s.arg(QDir::toNativeSeparators(m_path)));
    if (!status)
        QFile::remove(temp);
    return status;
}

Result<qint64> Database::countDraws() const
{
    return selectValue(m_path, "select count(*) from db", {});
}

Result<QList<Draw>> Database::recentDraws(qint64 firstId) const
{
    return selectAll<Draw>(m_path, "select * from db where id>=? order by id", {firstId},
                           drawFromRow, "db", DrawColumns);
}

// The inner query picks the newest rows, the outer one puts them back in ascending order: with ids
// 1, 2, 5, 6 and a count of 3 it picks 6, 5, 2 and returns 2, 5, 6. A negative count is raised to
// 0 because SQLite takes a negative limit as no limit.
Result<QList<Draw>> Database::recentWindow(qint64 count) const
{
    // By position rather than by id arithmetic: a copied db.mdb may have gaps in its ids.
    return selectAll<Draw>(m_path,
                           "select * from (select * from db order by id desc limit ?) order by id",
                           {std::max<qint64>(count, 0)}, drawFromRow, "db", DrawColumns);
}

// Newest means the highest id, not the greatest period text. An empty table is a success without a
// value, which callers must tell apart from a failure.
Result<std::optional<Draw>> Database::lastDraw() const
{
    auto rows = selectAll<Draw>(m_path, "select * from db order by id desc limit 1", {},
                                drawFromRow, "db", DrawColumns);
    if (!rows)
        return Result<std::optional<Draw>>::failure(rows);
    if (rows->isEmpty())
        return std::optional<Draw>();
    return std::optional<Draw>(rows->first());
}

Result<QString> Database::lastPeriod() const
{
    auto last = lastDraw();
    if (!last)
        return Result<QString>::failure(last);
    return last->has_value() ? (*last)->period : QString();
}

Result<bool> Database::hasPeriod(const QString &period) const
{
    auto n = selectValue(m_path, "select count(*) from db where qihao=?", {period});
    if (!n)
        return Result<bool>::failure(n);
    return *n > 0;
}

// The comparison is on text, which matches draw order because the date and number in yyyymmdd-nnn
// have fixed widths. A range with `from` after `to` gives an empty list.
Result<QList<Draw>> Database::drawsInPeriods(const Period &from, const Period &to) const
{
    return selectAll<Draw>(m_path, "select * from db where qihao>=? and qihao<=? order by id",
                           {from.text(), to.text()}, drawFromRow, "db", DrawColumns);
}

Result<QList<Draw>> Database::storeDraws(const QList<Draw> &draws,
                                         const std::function<void(int done)> &progress) const
{
    SqliteConnection c(m_path);
    if (!c.ok())
        return Result<QList<Draw>>::failure(c.error());
    // The transaction starts before the newest period and the duplicates are looked up, so those
    // checks and the inserts belong together.
    if (Status s = c.beginWrite(); !s)
        return Result<QList<Draw>>::failure(writeError(m_path, s.error()));
    QList<Draw> stored;
    Status status = success();
    {
        // The block ends the statement before the commit or rollback below, so no read is still
        // open then.
        SqliteStatement q(c);
        // Periods of the form yyyymmdd-nnn keep draw order; other stored texts are not ordered.
        QString newest;
        status = exec(q, "select qihao from db order by id desc limit 1", {});
        if (status && q.next())
            newest = q.text(0);
        if (status && !q.ok())
            status = Status::failure(q.error());
        for (qsizetype i = 0; status && i < draws.size(); ++i) {
            const Draw &d = draws[i];
            // Duplicates are looked up before the order is checked, so a stored old period is
            // skipped rather than refused. With 20110713-003 and -005 stored, a batch of -003,
            // -006, -004 skips -003, inserts -006, then fails on -004 with Older, and -006 is
            // rolled back. A period repeated within the batch is found here too.
            if (!(status = exec(q, "select count(*) from db where qihao=?", {d.period})))
                break;
            if (!q.next()) {
                status = Status::failure(q.error());
                break;
            }
            if (q.integer(0) == 0) {
                const Period ordered = Period::ofForm(d.period);
                if (!ordered.isNull() && ordered < Period::ofForm(newest)) {
                    status =
                        Status::failure(u"期号 %1 早于已保存的最新一期 %2"_s.arg(d.period, newest),
                                        ErrorCode::Older);
                    break;
                }
                // Missing digits are stored as NULL: "123" fills wan, qian and bai and leaves shi
                // and ge NULL.
                const auto digit = [&d](int k) {
                    return k < d.digits.size() ? Value(d.digits.mid(k, 1)) : Value();
                };
                status = run(
                    q, "insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)",
                    {d.period, digit(0), digit(1), digit(2), digit(3), digit(4)});
                if (!status)
                    break;
                Draw s = d;
                s.id = c.lastInsertId();
                stored.append(s);
                // Moves the bound along, so later draws are compared with this one and not just
                // with what was stored before the batch.
                newest = d.period;
            }
            // Skipped duplicates count as done too, so the number reaches the batch size on
            // success. It is reported before the commit, which can still fail.
            if (progress)
                progress(int(i + 1));
        }
    }
    if (!status) {
        c.rollback();
        return Result<QList<Draw>>::failure(writeFailure(m_path, status));
    }
    if (Status s = c.commit(); !s)
        return Result<QList<Draw>>::failure(writeError(m_path, s.error()));
    return stored;
}

// Reads the row before deleting it, since the caller gets the removed draw back. The other ids
// stay as they are, so removing a draw from the middle leaves a gap.
Result<Draw> Database::removeDraw(const QString &period) const
{
    SqliteConnection c(m_path);
    if (!c.ok())
        return Result<Draw>::failure(c.error());
    if (Status s = c.beginWrite(); !s)
        return Result<Draw>::failure(writeError(m_path, s.error()));
    std::optional<Draw> found;
    Status status = success();
    {
        SqliteStatement q(c);
        status = exec(q, "select * from db where qihao=?", {period});
        if (status && q.next())
            found = drawFromRow(q);
        if (status && !q.ok())
            status = Status::failure(q.error());
        // Without this check a delete that matches no row would count as a success.
        if (status && !found)
            status = Status::failure(u"没有第 %1 期的开奖数据"_s.arg(period), ErrorCode::NotFound);
        if (status)
            status = run(q, "delete from db where qihao=?", {period});
    }
    if (!status) {
        c.rollback();
        return Result<Draw>::failure(writeFailure(m_path, status));
    }
    if (Status s = c.commit(); !s)
        return Result<Draw>::failure(writeError(m_path, s.error()));
    // Reached only after a successful commit, and status can be good only if `found` was set.
    return *found;
}

Result<int> Database::countFiles() const
{
    return toInt(selectValue(m_path, "select count(*) from dd", {}));
}

Result<QList<NumberFile>> Database::allFiles() const
{
    return selectAll<NumberFile>(m_path, "select * from dd order by id", {}, fileFromRow, "dd",
                                 FileColumns);
}

// Both bounds are included; ids missing in between are simply absent from the list.
Result<QList<NumberFile>> Database::fileRange(qint64 low, qint64 high) const
{
    return selectAll<NumberFile>(m_path, "select * from dd where id>=? and id<=? order by id",
                                 {low, high}, fileFromRow, "dd", FileColumns);
}

Result<std::optional<NumberFile>> Database::oneFile(qint64 id) const
{
    auto rows = selectAll<NumberFile>(m_path, "select * from dd where id=?", {id}, fileFromRow,
                                      "dd", FileColumns);
    if (!rows)
        return Result<std::optional<NumberFile>>::failure(rows);
    if (rows->isEmpty())
        return std::optional<NumberFile>();
    return std::optional<NumberFile>(rows->first());
}

// max(id) is NULL for an empty table; coalesce turns that into 0.
Result<int> Database::maxFileId() const
{
    return toInt(selectValue(m_path, "select coalesce(max(id), 0) from dd", {}));
}

// A single insert is atomic by itself, so no transaction is opened. An id already taken violates
// the primary key and fails.
Status Database::addFile(int id, const QString &haoma) const
{
    SqliteConnection c(m_path);
    if (!c.ok())
        return Status::failure(c.error());
    SqliteStatement q(c);
    return writeFailure(m_path,
                        run(q, "insert into dd (id, haoma) values (?, ?)", {qint64(id), haoma}));
}

Status Database::deleteFile(int id) const
{
    SqliteConnection c(m_path);
    if (!c.ok())
        return Status::failure(c.error());
    if (Status s = c.beginWrite(); !s)
        return Status::failure(writeError(m_path, s.error()));
    Status status = success();
    {
        SqliteStatement q(c);
        status = run(q, "delete from dd where id=?", {qint64(id)});
        // Deleting an unknown id is no SQL error, so the number of changed rows decides; stopping
        // here keeps the later files from moving.
        if (status && c.changes() != 1)
            status = Status::failure(u"第 %1 组号码文件不存在"_s.arg(id), ErrorCode::NotFound);
        // Every later file moves down by one, in ascending order: each target id was freed by the
        // step before, so no two rows ever share an id. Files copied from an old installation
        // may have gaps in their ids; walking the ids present keeps each file's place.
        QList<qint64> later;
        // The ids are collected first because the same statement object is prepared again for the
        // updates.
        if (status)
            status = exec(q, "select id from dd where id>? order by id", {qint64(id)});
        while (status && q.next())
            later.append(q.integer(0));
        if (status && !q.ok())
            status = Status::failure(q.error());
        // One statement for all of them: a thousand files move in a few milliseconds.
        if (status && !later.isEmpty() && !q.prepare("update dd set id=? where id=?"))
            status = Status::failure(q.error());
        // Deleting 3 from ids 3, 4, 6 moves 4 to 3 and then 6 to 5, so the gap stays. If one step
        // fails, the rollback restores the deleted file and the old ids.
        for (qsizetype i = 0; status && i < later.size(); ++i) {
            q.bind(0, later[i] - 1);
            q.bind(1, later[i]);
            if (!q.exec())
                status = Status::failure(q.error());
        }
    }
    if (!status) {
        c.rollback();
        return writeFailure(m_path, status);
    }
    if (Status s = c.commit(); !s)
        return Status::failure(writeError(m_path, s.error()));
    return success();
}
