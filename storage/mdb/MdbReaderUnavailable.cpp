// The Access reader of a build without libmdb (Windows builds made where its source is missing):
// every file is refused with one message, and the program goes on with db.sqlite3 alone.
#include "storage/mdb/MdbReader.h"

struct MdbReader::Private
{
};

MdbReader::MdbReader() : d(std::make_unique<Private>()) {}

MdbReader::~MdbReader() = default;

Status MdbReader::open(const QString &)
{
    return Status::failure(unavailableText());
}

Status MdbReader::checkTable(const QString &, const QList<Kind> &)
{
    return Status::failure(unavailableText());
}

qint64 MdbReader::declaredRows(const QString &)
{
    return 0;
}

Status MdbReader::readTable(const QString &, const QList<Kind> &, const RowHandler &)
{
    return Status::failure(unavailableText());
}
