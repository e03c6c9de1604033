/*
 * Imports an Access file into the database under the options' home folder, passing on a failure or
 * the summary.
 */
#include "app/core/ImportCommand.h"

#include "storage/Database.h"
#include "storage/MdbImport.h"

#include <QFileInfo>

Result<QString> runImportMdb(const CommandLine &options)
{
    const QString file = options.importMdb.value_or(QString());
    const Result<MdbImportCounts> counts = importMdb(file, Database(options.home).path());
    if (!counts)
        return Result<QString>::failure(counts);
    // The summary names the file without its folder.
    return importSummary(*counts, QFileInfo(file).fileName()) + u'\n';
}
