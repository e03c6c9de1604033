#include "storage/Database.h"

#include "storage/Period.h"
#include "storage/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString queryError(const QString &reason)
{
    return u"数据库操作失败：%1"_s.arg(reason);
}

// The database's reason why the last statement of q failed.
Status failed(const QSqlQuery &q)
{
    return Status::failure(q.lastError().text());
}

// Runs a statement with its numbers bound; fails with the database's reason.
Status exec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        return failed(q);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return failed(q);
    return success();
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

Draw drawFromRow(const QSqlQuery &q)
{
    Draw d;
    d.id = q.value(0).toLongLong();
    d.period = q.value(1).toString();
    for (int col = 2; col <= 6; ++col)
        d.digits += q.value(col).toString();
    return d;
}

NumberFile fileFromRow(const QSqlQuery &q)
{
    return NumberFile{q.value(0).toInt(), q.value(1).toString()};
}

template <typename T, typename Read>
Result<QList<T>> selectAll(const QString &path, const QString &sql, const QVariantList &values,
                           Read read, const char *table = nullptr, int columns = 0)
{
    SqliteConnection c(path);
    if (!c.ok())
        return Result<QList<T>>::failure(c.error());
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (Status s = exec(q, sql, values); !s)
        return Result<QList<T>>::failure(queryError(s.error()));
    // Missing columns would read as empty values: periods with blank digits, files without codes.
    if (table && q.record().count() < columns)
        return Result<QList<T>>::failure(
            Database::missingColumnsMessage(path, QString::fromLatin1(table), q.record().count()));
    QList<T> rows;
    while (q.next())
        rows.append(read(q));
    return rows;
}

template <typename T>
Result<T> selectValue(const QString &path, const QString &sql, const QVariantList &values)
{
    SqliteConnection c(path);
    if (!c.ok())
        return Result<T>::failure(c.error());
    QSqlQuery q(c.db());
    if (Status s = exec(q, sql, values); !s)
        return Result<T>::failure(queryError(s.error()));
    if (!q.next())
        return Result<T>::failure(u"数据库没有返回结果"_s);
    return q.value(0).value<T>();
}

} // namespace

Database::Database(const QString &home) : m_path(QDir(home).filePath(fileName())) {}

QString Database::fileName()
{
    return u"db.sqlite3"_s;
}

QString Database::missingColumnsMessage(const QString &path, const QString &table, int columns)
{
    const bool draws = table == u"db";
    return u"数据库 %1 的表 %2 只有 %3 列，缺少%4的列（应为 %5 共 %6 列），无法读取。"_s.arg(
        QDir::toNativeSeparators(path), table, QString::number(columns),
        draws ? u"开奖号"_s : u"号码"_s,
        draws ? u"id、qihao、wan、qian、bai、shi、ge"_s : u"id、haoma"_s,
        QString::number(draws ? DrawColumns : FileColumns));
}

Status Database::createSchema(QSqlDatabase &db)
{
    static const char *const statements[] = {
        ("CREATE TABLE IF NOT EXISTS db (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "qihao TEXT NOT NULL, wan TEXT, qian TEXT, bai TEXT, shi TEXT, ge TEXT)"),
        "CREATE UNIQUE INDEX IF NOT EXISTS db_qihao ON db(qihao)",
        "CREATE TABLE IF NOT EXISTS dd (id INTEGER PRIMARY KEY, haoma TEXT NOT NULL)",
    };
    QSqlQuery q(db);
    for (const char *sql : statements) {
        if (!q.exec(QString::fromLatin1(sql)))
            return Status::failure(queryError(q.lastError().text()));
    }
    return success();
}

Status Database::ensure() const
{
    if (QFileInfo(m_path).isFile())
        return success();
    // Build the schema in a side file and move it into place, so a failure leaves no half file.
    const QString temp = m_path + u".new"_s;
    QFile::remove(temp);
    {
        QFile touch(temp);
        if (!touch.open(QIODevice::WriteOnly))
            return Status::failure(
                u"无法创建数据库文件：%1"_s.arg(QDir::toNativeSeparators(m_path)));
    }
    Status status = success();
    {
        SqliteConnection c(temp);
        status = c.ok() ? createSchema(c.db()) : Status::failure(c.error());
    }
    if (status && !QFile::rename(temp, m_path))
        status = Status::failure(u"无法创建数据库文件：%1"_s.arg(QDir::toNativeSeparators(m_path)));
    if (!status)
        QFile::remove(temp);
    return status;
}

Result<qint64> Database::countDraws() const
{
    return selectValue<qint64>(m_path, u"select count(*) from db"_s, {});
}

Result<QList<Draw>> Database::recentDraws(qint64 firstId) const
{
    return selectAll<Draw>(m_path, u"select * from db where id>=? order by id"_s, {firstId},
                           drawFromRow, "db", DrawColumns);
}

Result<QList<Draw>> Database::recentWindow(qint64 count) const
{
    // By position rather than by id arithmetic: a copied db.mdb may have gaps in its ids.
    return selectAll<Draw>(
        m_path, u"select * from (select * from db order by id desc limit ?) order by id"_s,
        {std::max<qint64>(count, 0)}, drawFromRow, "db", DrawColumns);
}

Result<std::optional<Draw>> Database::lastDraw() const
{
    auto rows = selectAll<Draw>(m_path, u"select * from db order by id desc limit 1"_s, {},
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
    auto n = selectValue<qint64>(m_path, u"select count(*) from db where qihao=?"_s, {period});
    if (!n)
        return Result<bool>::failure(n);
    return *n > 0;
}

Result<QList<Draw>> Database::drawsInPeriods(const Period &from, const Period &to) const
{
    return selectAll<Draw>(m_path, u"select * from db where qihao>=? and qihao<=? order by id"_s,
                           {from.text(), to.text()}, drawFromRow, "db", DrawColumns);
}

Result<QList<Draw>> Database::storeDraws(const QList<Draw> &draws,
                                         const std::function<void(int done)> &progress) const
{
    SqliteConnection c(m_path);
    if (!c.ok())
        return Result<QList<Draw>>::failure(c.error());
    if (Status s = c.beginWrite(); !s)
        return Result<QList<Draw>>::failure(writeError(m_path, s.error()));
    QList<Draw> stored;
    Status status = success();
    {
        QSqlQuery q(c.db());
        // Periods of the form yyyymmdd-nnn keep draw order; other stored texts are not ordered.
        QString newest;
        status = exec(q, u"select qihao from db order by id desc limit 1"_s, {});
        if (status && q.next())
            newest = q.value(0).toString();
        for (qsizetype i = 0; status && i < draws.size(); ++i) {
            const Draw &d = draws[i];
            if (!(status = exec(q, u"select count(*) from db where qihao=?"_s, {d.period})))
                break;
            q.next();
            if (q.value(0).toLongLong() == 0) {
                const Period ordered = Period::ofForm(d.period);
                if (!ordered.isNull() && ordered < Period::ofForm(newest)) {
                    status =
                        Status::failure(u"期号 %1 早于已保存的最新一期 %2"_s.arg(d.period, newest),
                                        ErrorCode::Older);
                    break;
                }
                QVariantList values{d.period};
                for (int k = 0; k < 5; ++k)
                    values.append(k < d.digits.size() ? QVariant(d.digits.mid(k, 1)) : QVariant());
                status = exec(
                    q,
                    u"insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)"_s,
                    values);
                if (!status)
                    break;
                Draw s = d;
                s.id = q.lastInsertId().toLongLong();
                stored.append(s);
                newest = d.period;
            }
            if (progress)
                progress(int(i + 1));
        }
    }
    if (!status) {
        c.db().rollback();
        return Result<QList<Draw>>::failure(writeFailure(m_path, status));
    }
    if (!c.db().commit())
        return Result<QList<Draw>>::failure(writeError(m_path, c.db().lastError().text()));
    return stored;
}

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
        QSqlQuery q(c.db());
        status = exec(q, u"select * from db where qihao=?"_s, {period});
        if (status && q.next())
            found = drawFromRow(q);
        if (status && !found)
            status = Status::failure(u"没有第 %1 期的开奖数据"_s.arg(period), ErrorCode::NotFound);
        if (status)
            status = exec(q, u"delete from db where qihao=?"_s, {period});
    }
    if (!status) {
        c.db().rollback();
        return Result<Draw>::failure(writeFailure(m_path, status));
    }
    if (!c.db().commit())
        return Result<Draw>::failure(writeError(m_path, c.db().lastError().text()));
    return *found;
}

Result<int> Database::countFiles() const
{
    return selectValue<int>(m_path, u"select count(*) from dd"_s, {});
}

Result<QList<NumberFile>> Database::allFiles() const
{
    return selectAll<NumberFile>(m_path, u"select * from dd order by id"_s, {}, fileFromRow, "dd",
                                 FileColumns);
}

Result<QList<NumberFile>> Database::fileRange(qint64 low, qint64 high) const
{
    return selectAll<NumberFile>(m_path, u"select * from dd where id>=? and id<=? order by id"_s,
                                 {low, high}, fileFromRow, "dd", FileColumns);
}

Result<std::optional<NumberFile>> Database::oneFile(qint64 id) const
{
    auto rows = selectAll<NumberFile>(m_path, u"select * from dd where id=?"_s, {id}, fileFromRow,
                                      "dd", FileColumns);
    if (!rows)
        return Result<std::optional<NumberFile>>::failure(rows);
    if (rows->isEmpty())
        return std::optional<NumberFile>();
    return std::optional<NumberFile>(rows->first());
}

Result<int> Database::maxFileId() const
{
    return selectValue<int>(m_path, u"select coalesce(max(id), 0) from dd"_s, {});
}

Status Database::addFile(int id, const QString &haoma) const
{
    SqliteConnection c(m_path);
    if (!c.ok())
        return Status::failure(c.error());
    QSqlQuery q(c.db());
    return writeFailure(m_path,
                        exec(q, u"insert into dd (id, haoma) values (?, ?)"_s, {id, haoma}));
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
        QSqlQuery q(c.db());
        status = exec(q, u"delete from dd where id=?"_s, {id});
        if (status && q.numRowsAffected() != 1)
            status = Status::failure(u"第 %1 组号码文件不存在"_s.arg(id), ErrorCode::NotFound);
        // Every later file moves down by one, in ascending order: each target id was freed by the
        // step before, so no two rows ever share an id. Files copied from an old installation
        // may have gaps in their ids; walking the ids present keeps each file's place.
        QList<int> later;
        if (status)
            status = exec(q, u"select id from dd where id>? order by id"_s, {id});
        while (status && q.next())
            later.append(q.value(0).toInt());
        // One statement for all of them: a thousand files move in a few milliseconds.
        if (status && !later.isEmpty() && !q.prepare(u"update dd set id=? where id=?"_s))
            status = failed(q);
        for (qsizetype i = 0; status && i < later.size(); ++i) {
            q.bindValue(0, later[i] - 1);
            q.bindValue(1, later[i]);
            if (!q.exec())
                status = failed(q);
        }
    }
    if (!status) {
        c.db().rollback();
        return writeFailure(m_path, status);
    }
    if (!c.db().commit())
        return Status::failure(writeError(m_path, c.db().lastError().text()));
    return success();
}
