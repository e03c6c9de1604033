#pragma once

#include "app/core/CommandLine.h"

#include <QString>

// `--import-mdb FILE`: copies an existing installation's Access file into a new db.sqlite3
// of the folder, which must not have one yet. Gives the counts as the lines to print.
Result<QString> runImportMdb(const CommandLine &options);
