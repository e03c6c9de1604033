#pragma once

#include "CommandLine.h"

class QIODevice;

// Writes a header line and the figures of each selected file over the newest draws, in the order
// asked for. Exit status for the command line: 0, or 2 with the error text (nothing written).
int runSummary(const CommandLine &options, QIODevice &out, QString *error);
