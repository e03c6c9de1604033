/*
 * Copies tables db and dd of an Access file into a SQLite file. copyMdbInto() opens the source and
 * checks the columns of both tables before fill() opens the target, so an unsuitable source leaves
 * the target untouched. fill() creates the schema, then starts the transaction in which Copier
 * loads the rows into side tables, checks their ids and moves them to the final tables. A failure
 * in Copier comes back to fill(), which rolls back.
 */
#include "storage/mdb/MdbCopy.h"

#include "storage/Database.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "storage/mdb/MdbReader.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using Kind = MdbReader::Kind;

// Kinds by position, in the order of the insert: id, qihao, wan, qian, bai, shi, ge. The reader
// checks the file's columns against them from the first on.
const QList<Kind> DrawColumns{Kind::Integer,       Kind::Text,          Kind::IntegerOrText,
                              Kind::IntegerOrText, Kind::IntegerOrText, Kind::IntegerOrText,
                              Kind::IntegerOrText};
const QList<Kind> FileColumns{Kind::Integer, Kind::Text};
constexpr int ProgressStep = 500;

// Fills the database in one transaction; the caller rolls back on failure.
class Copier
{
public:
    // The progress function is kept by reference, so it must outlive the Copier.
    Copier(SqliteConnection &db, MdbReader &reader, const MdbImportProgress &progress, qint64 total)
        : m_db(db), m_reader(reader), m_progress(progress), m_total(total), m_query(db)
    {
    }

    Result<MdbImportCounts> run()
    {
        // Rows land in side tables first, so the first row of a period can be picked by id.
        const char *const staging[] = {
            "CREATE TEMP TABLE import_db (id INTEGER NOT NULL, qihao TEXT NOT NULL, wan TEXT, "
            "qian TEXT, bai TEXT, shi TEXT, ge TEXT)",
            "CREATE TEMP TABLE import_dd (id INTEGER NOT NULL, haoma TEXT NOT NULL)",
        };
        for (const char *sql : staging) {
            if (!exec(sql))
                return fail();
        }
        Status s = copy(u"db"_s, DrawColumns, "insert into import_db values (?, ?, ?, ?, ?, ?, ?)");
        if (s)
            s = copy(u"dd"_s, FileColumns, "insert into import_dd values (?, ?)");
        if (!s)
            return Result<MdbImportCounts>::failure(s);
        // The rows read can outnumber the declared total, so the larger of the two is reported and
        // progress never passes its end. With 1234 rows, reports go out at 500 and 1000, and this
        // one gives 1234.
        if (m_progress)
            m_progress(m_done, std::max(m_total, m_done));

        for (const QString &table : {u"db"_s, u"dd"_s}) {
            // The insert into db picks its rows by id, so an id that stood twice would bring in
            // both its rows.
            if (!m_query.prepare(
                    u"select id from import_%1 group by id having count(*) > 1 limit 1"_s.arg(
                        table)))
                return fail();
            if (m_query.next())
                return Result<MdbImportCounts>::failure(
                    u"表 %1 中编号 %2 出现了不止一次，无法导入。"_s.arg(table, m_query.text(0)));
            // next() is false both when no id is repeated and when the query fails; only the error
            // tells them apart.
            if (!m_query.ok())
                return fail();
        }
        MdbImportCounts counts;
        // Of the rows that share a qihao the one with the lowest id is kept: ids 7 and 12 with the
        // same qihao leave row 7 and add 1 to duplicatePeriods.
        if (!exec("insert into db (id, qihao, wan, qian, bai, shi, ge) "
                  "select id, qihao, wan, qian, bai, shi, ge from import_db "
                  "where id in (select min(id) from import_db group by qihao) order by id"))
            return fail();
        // Must be read before the insert into dd, which sets the count anew.
        counts.draws = m_db.changes();
        counts.duplicatePeriods = m_rows.value(u"db"_s) - counts.draws;
        if (!exec("insert into dd (id, haoma) select id, haoma from import_dd order by id"))
            return fail();
        counts.files = m_db.changes();
        if (!exec("drop table import_db") || !exec("drop table import_dd"))
            return fail();
        return counts;
    }

private:
    // Preparing again finalizes the statement before it, so no query on a side table is still open
    // when the tables are dropped.
    bool exec(const char *sql) { return m_query.prepare(sql) && m_query.exec(); }
    Result<MdbImportCounts> fail() const
    {
        return Result<MdbImportCounts>::failure(u"写入数据库失败：%1"_s.arg(m_query.error()));
    }

    // One prepared insert serves the whole table: readTable() calls the handler for each row, and
    // a failure returned from it ends the read. `row` counts from 1 for the message.
    Status copy(const QString &table, const QList<Kind> &columns, const char *insert)
    {
        SqliteStatement q(m_db);
        if (!q.prepare(insert))
            return Status::failure(u"写入数据库失败：%1"_s.arg(q.error()));
        qint64 row = 0;
        return m_reader.readTable(table, columns, [&](const QStringList &values) -> Status {
            ++row;
            bool ok = false;
            const qint64 id = values[0].toLongLong(&ok);
            if (!ok)
                return Status::failure(u"表 %1 第 %2 行没有编号。"_s.arg(table).arg(row));
            q.bind(0, id);
            // An empty value arrives as an empty text, not a null one, so it is stored as '' and
            // passes the side tables' NOT NULL.
            for (int i = 1; i < values.size(); ++i)
                q.bind(i, values[i]);
            if (!q.exec())
                return Status::failure(u"写入数据库失败：%1"_s.arg(q.error()));
            // Overwritten with each row, so it ends as the table's row count; a table without rows
            // has no entry and reads as 0.
            m_rows[table] = row;
            if (++m_done % ProgressStep == 0 && m_progress)
                m_progress(m_done, std::max(m_total, m_done));
            return success();
        });
    }

    SqliteConnection &m_db;
    MdbReader &m_reader;
    const MdbImportProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    QHash<QString, qint64> m_rows;
    SqliteStatement m_query;
};

Result<MdbImportCounts> fill(const QString &path, MdbReader &reader,
                             const MdbImportProgress &progress, qint64 total)
{
    SqliteConnection c(path, SqliteConnection::Open::CreateIfMissing);
    if (!c.ok())
        return Result<MdbImportCounts>::failure(u"无法创建数据库：%1"_s.arg(c.lastError()));
    if (Status s = Database::createSchema(c); !s)
        return Result<MdbImportCounts>::failure(s);
    if (Status s = c.begin(); !s)
        return Result<MdbImportCounts>::failure(u"写入数据库失败：%1"_s.arg(s.error()));
    // The Copier is gone at the end of this statement and its query finalized with it, before the
    // commit or rollback.
    Result<MdbImportCounts> counts = Copier(c, reader, progress, total).run();
    if (!counts) {
        c.rollback();
        return counts;
    }
    // After a failed commit, closing the connection rolls back what is still open.
    if (Status s = c.commit(); !s)
        return Result<MdbImportCounts>::failure(u"写入数据库失败：%1"_s.arg(s.error()));
    return counts;
}

} // namespace

Result<MdbImportCounts> copyMdbInto(const QString &mdbPath, const QString &sqlitePath,
                                    const MdbImportProgress &progress)
{
    MdbReader reader;
    Status s = reader.open(mdbPath);
    if (s)
        s = reader.checkTable(u"db"_s, DrawColumns);
    if (s)
        s = reader.checkTable(u"dd"_s, FileColumns);
    if (!s)
        return Result<MdbImportCounts>::failure(s);
    // These counts only scale the progress; a table whose definition cannot be read adds 0 here.
    const qint64 total = reader.declaredRows(u"db"_s) + reader.declaredRows(u"dd"_s);
    return fill(sqlitePath, reader, progress, total);
}
