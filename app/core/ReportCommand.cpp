#include "ReportCommand.h"

#include "GridReport.h"
#include "TableWriter.h"

int runReport(const CommandLine &options, QIODevice &out, QString *error)
{
    if (Status s = writeReport(Database(options.home), options.selection, out, options.format);
        !s) {
        *error = s.error();
        return 2;
    }
    return 0;
}
