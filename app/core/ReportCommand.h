#pragma once

#include "app/core/CommandLine.h"

class QIODevice;

// Writes the grid report without a window, row by row as the draws are read, so memory stays the
// same whatever the size. Fails when the grid cannot be built (nothing is written then).
Status runReport(const CommandLine &options, QIODevice &out);
