#pragma once

// The Access reader's child (see storage/MdbWorker.h), apart from the parent's side since only it
// needs libmdb.
namespace MdbWorker {

// Copies the Access file into the SQLite file and reports on standard output. Exit status 0, or
// 2 after a failure it could report.
int run(int argc, char **argv);

} // namespace MdbWorker
