#pragma once

#include "support/InstallationFiles.h"
#include "support/Result.h"

#include <QString>
#include <QStringList>
#include <functional>

// What the copy of an Access file brought over.
struct MdbImportCounts
{
    qint64 draws = 0;
    qint64 files = 0;
    // Rows of table db left out because an earlier row (lower id) has the same period.
    qint64 duplicatePeriods = 0;
    // Periods copied as they are though dated after tomorrow: each keeps every real draw out
    // until it is removed (--remove-draw).
    QStringList afterTomorrow;

    bool operator==(const MdbImportCounts &other) const = default;
};

// Called now and then while the rows are read; total is 0 when the file does not say.
using MdbImportProgress = std::function<void(qint64 done, qint64 total)>;

// Copies table db (id, period, five digits) and table dd (id, number text) of an existing
// installation's Access file into a new SQLite file with our schema, in one transaction.
// Ids, periods and texts are kept as they are. The SQLite file appears only when the copy is
// complete, and never replaces an existing one; the Access file is only read. The file is read
// in a child process of this program (MdbWorker), so the program must route the worker option.
// libmdb reads Jet files without the database password, so none is asked for.
Result<MdbImportCounts> importMdb(const QString &mdbPath, const QString &sqlitePath,
                                  const MdbImportProgress &progress = {});

// The counts as a sentence for the user; source names the file copied.
QString importSummary(const MdbImportCounts &counts,
                      const QString &source = InstallationFiles::accessDatabase());

// Removes the side files (.db-import-*) of imports that were killed or crashed; an import that is
// running holds a lock and keeps its file.
void removeImportLeftovers(const QString &folder);

// At start, after removing leftovers of killed imports: a folder with db.mdb and no db.sqlite3 gets
// its data copied (notice then holds importSummary); a folder with neither gets the empty schema.
// On failure nothing is created.
Status prepareDatabase(const QString &home, const MdbImportProgress &progress = {},
                       QString *notice = nullptr);
