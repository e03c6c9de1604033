#pragma once

#include "storage/Draw.h"
#include "tests/storage/JetWriter.h"

#include <QList>
#include <QString>

// Jet files for the import tests: tables db and dd as an installation holds them.
namespace MdbFixture {

JetWriter::Table drawTable(const QList<Draw> &draws);
JetWriter::Table fileTable(const QList<NumberFile> &files);

// Writes the file, then reads it back with mdbtools' own command line tools (mdb-tables,
// mdb-export) and compares every table with what was written. Returns what differs, or an
// empty text when the file reads back as written.
QString writeChecked(const JetWriter &writer, const QList<JetWriter::Table> &tables,
                     const QString &path);

// Changes one byte of a Jet 4 file of writeChecked, enough to crash libmdb: the first table's
// definition then claims some sixteen million indexes, which libmdb reads past its buffer.
bool breakFirstTableDefinition(const QString &path);

} // namespace MdbFixture
