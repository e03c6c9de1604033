#include "storage/DrawReader.h"

#include "storage/SqliteReader.h"

namespace {

DrawRowView rowOf(const SqliteReader &r)
{
    DrawRowView row;
    row.id = r.integer(0);
    row.period = r.text(1);
    for (int k = 0; k < 5; ++k)
        row.digits[size_t(k)] = r.text(2 + k);
    return row;
}

// Prepares a read of whole draw rows; fails when table db lacks columns, which would read as
// blank digits.
Status prepareRows(SqliteReader &r, const QString &path, const char *sql,
                   std::initializer_list<qint64> values)
{
    if (!r.prepare(sql, values))
        return Status::failure(r.error());
    if (r.columnCount() < Database::DrawColumns)
        return Status::failure(
            Database::missingColumnsMessage(path, QStringLiteral("db"), r.columnCount()));
    return success();
}

} // namespace

Result<DrawRows> DrawReader::recentRows(qint64 count) const
{
    SqliteReader r(m_path);
    // Newest first straight from the id index; turned around once in memory.
    if (Status s = prepareRows(r, m_path, "select * from db order by id desc limit ?",
                               {std::max<qint64>(count, 0)});
        !s)
        return Result<DrawRows>::failure(s);
    DrawRows rows;
    // Address space only: the pages are touched as the rows come.
    rows.reserve(std::min<qint64>(count, 1 << 20));
    while (r.next())
        rows.append(rowOf(r));
    if (!r.ok())
        return Result<DrawRows>::failure(r.error());
    rows.reverse();
    return rows;
}

Result<DrawRows> DrawReader::rowsAfter(qint64 lastId, qint64 limit) const
{
    SqliteReader r(m_path);
    if (Status s = prepareRows(r, m_path, "select * from db where id > ? order by id limit ?",
                               {lastId, std::max<qint64>(limit, 0)});
        !s)
        return Result<DrawRows>::failure(s);
    DrawRows rows;
    while (r.next())
        rows.append(rowOf(r));
    if (!r.ok())
        return Result<DrawRows>::failure(r.error());
    return rows;
}

Result<std::optional<DrawReader::Beside>> DrawReader::beside(qint64 firstId, qint64 lastId,
                                                             qsizetype size, qint64 limit) const
{
    using R = Result<std::optional<Beside>>;
    SqliteReader r(m_path);
    const auto number = [&r](const char *sql, std::initializer_list<qint64> values) {
        return r.prepare(sql, values) && r.next() ? std::optional(r.integer(0)) : std::nullopt;
    };
    // One snapshot for the checks and the rows: a transaction that only reads, ended when the
    // connection closes.
    if (r.prepare("begin"))
        r.next();
    if (!r.ok())
        return R::failure(r.error());
    const auto older = number("select exists(select 1 from db where id < ?)", {firstId});
    const auto newer = number("select count(*) from db where id > ?", {lastId});
    if (!older || !newer)
        return R::failure(r.error());
    // Without older draws the whole table's count, which SQLite takes from its smallest index
    // without reading the rows, tells it for the window at a fraction of the cost.
    const auto stored =
        *older ? number("select count(*) from db where id between ? and ?", {firstId, lastId})
               : number("select count(*) - ? from db", {*newer});
    if (!stored)
        return R::failure(r.error());
    if (*stored != size)
        return R(std::nullopt);
    if (Status s = prepareRows(r, m_path, "select * from db where id > ? order by id limit ?",
                               {lastId, std::max<qint64>(limit, 0)});
        !s)
        return R::failure(s);
    Beside beside;
    beside.older = *older != 0;
    while (r.next())
        beside.added.append(rowOf(r));
    if (!r.ok())
        return R::failure(r.error());
    return R(std::optional(std::move(beside)));
}

Status DrawReader::eachRecent(qint64 count,
                              const std::function<bool(const DrawRowView &)> &row) const
{
    if (count <= 0)
        return success();
    SqliteReader r(m_path);
    // One statement, so a draw stored meanwhile cannot shift the window between two reads.
    if (Status s = prepareRows(r, m_path,
                               "select * from db where id >= coalesce("
                               "(select id from db order by id desc limit 1 offset ?), "
                               "(select min(id) from db)) order by id",
                               {count - 1});
        !s)
        return s;
    while (r.next()) {
        if (!row(rowOf(r)))
            break;
    }
    return r.ok() ? success() : Status::failure(r.error());
}

Status DrawReader::eachPeriod(const std::function<void(QByteArrayView)> &period) const
{
    SqliteReader r(m_path);
    if (!r.prepare("select qihao from db order by qihao"))
        return Status::failure(r.error());
    while (r.next())
        period(r.text(0));
    return r.ok() ? success() : Status::failure(r.error());
}
