#include "ImportCommand.h"

#include "Database.h"
#include "MdbImport.h"

#include <QFileInfo>

int runImportMdb(const CommandLine &options, QString *out, QString *error)
{
    const QString file = options.importMdb.value_or(QString());
    const Result<MdbImportCounts> counts = importMdb(file, Database(options.home).path());
    if (!counts) {
        *error = counts.error();
        return 2;
    }
    *out = importSummary(*counts, QFileInfo(file).fileName()) + u'\n';
    return 0;
}
