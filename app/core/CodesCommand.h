#pragma once

#include "CommandLine.h"

class QIODevice;

// --codes: the codes that meet the conditions on one line (an empty line when none does); with
// --add they are stored as a new number file, as the custom-file dialog stores a typed text, and
// its number follows on a line of its own. Exit status for the command line: 0, or 2 with the
// error text (nothing written).
int runCodes(const CommandLine &options, QIODevice &out, QString *error);
