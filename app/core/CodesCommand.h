#pragma once

#include "app/core/CommandLine.h"

class QIODevice;

// --codes: the codes that meet the conditions on one line (an empty line when none does); with
// --add they are stored as a new number file, as the custom-file dialog stores a typed text, and
// its number follows on a line of its own. Nothing is written when it fails.
Status runCodes(const CommandLine &options, QIODevice &out);
