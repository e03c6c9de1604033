#pragma once

#include "app/core/Backtest.h"
#include "app/core/CommandLine.h"

class QIODevice;
class TableWriter;

// --backtest: the header line and one line per T. Nothing is written when it fails.
Status runBacktest(const CommandLine &options, QIODevice &out);

namespace BacktestTable {
void writeHeader(TableWriter &out);
void writeLine(TableWriter &out, const BacktestLine &line);
} // namespace BacktestTable
