#pragma once

#include "storage/MdbImport.h"

#include <QString>

// libmdb may crash on a damaged Access file. The file is therefore read by a child process: the
// program itself started with an internal option. A crash there ends only the child, and the
// parent reports it like any other damaged file.
namespace MdbWorker {

// The internal option, followed by the Access file and the SQLite file to fill.
inline constexpr char Option[] = "--mdb-copy-worker";
// A child that says nothing for this long is taken to hang and is ended.
constexpr int QuietLimitMs = 120000;

// True when this process was started as the child.
bool requested(int argc, char **argv);
// The child: copies the Access file into the SQLite file and reports on standard output. Exit
// status 0, or 2 after a failure it could report.
int run(int argc, char **argv);

// The parent: runs `program` as the child and follows its progress. Every outcome but a
// complete copy is a failure with one sentence for the user; the SQLite file may then hold
// anything and is the caller's to remove.
Result<MdbImportCounts> copyInChild(const QString &program, const QString &mdbPath,
                                    const QString &sqlitePath, const MdbImportProgress &progress,
                                    int quietLimitMs = QuietLimitMs);

} // namespace MdbWorker
