#pragma once

#include "Backtest.h"
#include "CommandLine.h"

class QIODevice;
class TableWriter;

// --backtest: the header line and one line per T. Exit status for the command line: 0, or 2 with
// the error text (nothing written).
int runBacktest(const CommandLine &options, QIODevice &out, QString *error);

namespace BacktestTable {
void writeHeader(TableWriter &out);
void writeLine(TableWriter &out, const BacktestLine &line);
} // namespace BacktestTable
