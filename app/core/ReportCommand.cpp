/*
 * Passes the options' home, selection and format to writeReport() and returns its status.
 */
#include "app/core/ReportCommand.h"

#include "app/core/GridReport.h"
#include "app/core/TableWriter.h"

Status runReport(const CommandLine &options, QIODevice &out)
{
    return writeReport(Database(options.home), options.selection, out, options.format);
}
