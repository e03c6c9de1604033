#pragma once

#include "app/core/CommandLine.h"

class QIODevice;

// Writes a header line and the figures of each selected file over the newest draws, in the order
// asked for. Nothing is written when it fails.
Status runSummary(const CommandLine &options, QIODevice &out);
