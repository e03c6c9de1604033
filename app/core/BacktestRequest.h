#pragma once

#include "Backtest.h"
#include "PositionPair.h"
#include "Result.h"
#include "TableWriter.h"

#include <optional>

struct CommandLine;

// What --backtest is asked: the file, the pair, the newest draws (all when none are given), the
// starts, the follow-up and the money, from the texts of its options.
struct BacktestRequest
{
    qint64 fileId = 0;
    PositionPair pair;
    std::optional<qint64> draws;
    Backtest backtest;
    TableWriter::Format format = TableWriter::Format::Tsv;

    static Result<BacktestRequest> fromOptions(const CommandLine &options);
    // Yuan with at most two decimals, from low to Backtest::MaxCents, as cents.
    static Result<qint64> money(const QString &option, const QString &text, qint64 lowCents);
};
