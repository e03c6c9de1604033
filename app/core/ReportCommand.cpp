#include "ReportCommand.h"

#include "CommandSelection.h"
#include "GridReport.h"
#include "TableWriter.h"

using namespace Qt::StringLiterals;

int runReport(const CommandLine &options, QIODevice &out, QString *error)
{
    const auto selection = CommandSelection::fromOptions(options);
    if (!selection) {
        *error = selection.error();
        return 2;
    }
    const TableWriter::Format format =
        TableWriter::formatNamed(options.format.value_or(u"tsv"_s)).value();
    if (Status s = writeReport(Database(options.home), *selection, out, format); !s) {
        *error = s.error();
        return 2;
    }
    return 0;
}
