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
// The child's reports on standard output, one a line: "progress DONE TOTAL", then
// "counts DRAWS FILES DUPLICATES" or "error TEXT". The child itself is MdbWorker::run
// (storage/mdb/MdbChild.h), linked with libmdb.
void report(const QString &line);
// The child's failure before it could read: one error report, exit status 2.
int refuse(const QString &text);

// The child as a library of its own (storage/mdb/MdbModule.cpp), for qiv-tesk-cli: only the
// reading child loads it, and with it libmdb.
inline constexpr char ModuleName[] = "qivtesk-mdb";
inline constexpr char ModuleFunction[] = "qivtesk_mdb_child";
using ModuleRun = int (*)(int argc, char **argv);
// The child through that library beside the program in `programFolder`; refused when it cannot
// be loaded.
int runModule(const QString &programFolder, int argc, char **argv);

// The parent: runs `program` as the child and follows its progress. Every outcome but a
// complete copy is a failure with one sentence for the user; the SQLite file may then hold
// anything and is the caller's to remove.
Result<MdbImportCounts> copyInChild(const QString &program, const QString &mdbPath,
                                    const QString &sqlitePath, const MdbImportProgress &progress,
                                    int quietLimitMs = QuietLimitMs);

} // namespace MdbWorker
