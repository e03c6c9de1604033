#include "ReportCommand.h"

#include "GridReport.h"
#include "TableWriter.h"

Status runReport(const CommandLine &options, QIODevice &out)
{
    return writeReport(Database(options.home), options.selection, out, options.format);
}
