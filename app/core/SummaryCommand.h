#pragma once

#include "FileStatistics.h"
#include "ReportCommand.h"

#include <QList>
#include <optional>
#include <vector>

// The order of --summary's lines: by file number, or by one figure, largest first and ties by file
// number.
struct SummaryOrder
{
    enum Key { File, Current, Largest, Hits, Streak };
    // file, current, largest, hits or streak.
    static std::optional<Key> named(QStringView name);
};

// One line of --summary: a file's number and figures.
struct SummaryLine
{
    int fileId = 0;
    FileStatistics figures;
};
void sortSummary(std::vector<SummaryLine> &lines, SummaryOrder::Key key);

// Writes a header line and the figures of each selected file over the newest draws, in the order
// asked for. Exit status for the command line: 0, or 2 with the error text (nothing written).
int runSummary(const CommandLine &options, QIODevice &out, QString *error);
