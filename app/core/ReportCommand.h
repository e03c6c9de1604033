#pragma once

#include "CommandLine.h"

class QIODevice;

// Writes the grid report without a window, row by row as the draws are read, so memory stays the
// same whatever the size. Exit status for the command line: 0, or 2 with the error text when the
// grid cannot be built (nothing is written then).
int runReport(const CommandLine &options, QIODevice &out, QString *error);
