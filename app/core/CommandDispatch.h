#pragma once

#include "support/Fetch.h"

#include <QString>
#include <optional>

// Qiv-Tesk's command line up to the window: a usage error, --help, --version and the commands
// that run without a window are answered here, before any display is needed.
namespace CommandDispatch {

// Returns the exit status when the program ends without a window. Nothing when the window is to
// start: *home is then the installation folder to work in. --fetch reads the sites through
// `network`.
std::optional<int> run(int &argc, char **argv, const Fetch::Source &network, QString *home);

// qiv-tesk-cli: the same commands with the same output, and never a window, so it loads no
// graphics library; a line without a command is a usage error. Returns the exit status.
int runCommand(int &argc, char **argv, const Fetch::Source &network);

} // namespace CommandDispatch
