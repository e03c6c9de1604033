#pragma once

#include "Database.h"
#include "PositionPair.h"
#include "ReportCommand.h"
#include "Result.h"

#include <optional>

// What --report and --summary look at: the newest draws, the position pair and the files, from
// the texts of --draws, --pair and --range. Without --range every stored file is taken, as the
// window's load takes them, whatever their numbers.
struct CommandSelection
{
    qint64 draws = 120;
    PositionPair pair;
    std::optional<std::pair<qint64, qint64>> range;

    // Checks the texts in the order the grid's builds check their boxes.
    static Result<CommandSelection> fromOptions(const CommandLine &options);
    // The files selected; fails when there is none.
    Result<QList<NumberFile>> files(const Database &db) const;
};
