#pragma once

#include "app/core/PositionPair.h"
#include "storage/Database.h"
#include "support/Result.h"

#include <optional>

// What --report and --summary look at: the newest draws, the position pair and the files. Without
// a range every stored file is taken, as the window's load takes them, whatever their numbers.
struct CommandSelection
{
    qint64 draws = 120;
    PositionPair pair;
    std::optional<std::pair<qint64, qint64>> range;

    // The texts of --draws, --pair and --range, each absent when not given.
    struct Texts
    {
        std::optional<QString> draws;
        std::optional<QString> pair;
        std::optional<QString> range;
    };
    // Checks the texts in the order the grid's builds check their boxes.
    static Result<CommandSelection> parse(const Texts &texts);
    // The files selected; fails when there is none.
    Result<QList<NumberFile>> files(const Database &db) const;
};
