#pragma once

#include "storage/MdbImport.h"

// Reads tables db and dd of the Access file through libmdb and fills the SQLite file (empty or
// missing) with our schema and the rows, in one transaction. Runs in the reading child only:
// libmdb may crash on a damaged file.
Result<MdbImportCounts> copyMdbInto(const QString &mdbPath, const QString &sqlitePath,
                                    const MdbImportProgress &progress);
