#pragma once

#include "CommandLine.h"

#include <QString>

// `--import-mdb FILE`: copies an existing installation's Access file into a new db.sqlite3
// of the folder, which must not have one yet. Exit status 0 with the counts in *out, or 2
// with one line in *error.
int runImportMdb(const CommandLine &options, QString *out, QString *error);
