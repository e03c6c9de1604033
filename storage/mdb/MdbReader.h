#pragma once

#include "support/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Reads tables of an Access (Jet) file through libmdb. The file is opened read-only; every
// value comes back as text, decoded to Unicode. Checks that the file is a whole Jet file
// before trusting libmdb with it, since libmdb reads missing pages as empty ones.
class MdbReader
{
public:
    enum class Kind { Integer, Text, IntegerOrText };
    // Gets the values of one row, by column position; a failure stops the reading.
    using RowHandler = std::function<Status(const QStringList &values)>;

    MdbReader();
    ~MdbReader();
    MdbReader(const MdbReader &) = delete;
    MdbReader &operator=(const MdbReader &) = delete;

    Status open(const QString &path);
    // The table exists and its first columns have the given kinds.
    Status checkTable(const QString &table, const QList<Kind> &columns);
    // Rows the table's definition declares; a file not closed properly may say 0.
    qint64 declaredRows(const QString &table);
    // Fails, after handing every row over, when the rows read differ from a declared count
    // other than 0.
    Status readTable(const QString &table, const QList<Kind> &columns, const RowHandler &onRow);

    // Given for every file by a build without libmdb.
    static QString unavailableText()
    {
        return QStringLiteral(
            "这个版本不能读取 Access 数据库（db.mdb），请在能读取它的版本中导入一次。");
    }

private:
    struct Private;
    std::unique_ptr<Private> d;
};
