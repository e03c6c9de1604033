#pragma once

#include "app/core/Backtest.h"
#include "app/core/PositionPair.h"
#include "support/Result.h"

#include <optional>

// What --backtest is asked: the file, the pair, the newest draws (all when none are given), the
// starts, the follow-up and the money.
struct BacktestRequest
{
    qint64 fileId = 0;
    PositionPair pair;
    std::optional<qint64> draws;
    Backtest backtest;

    // The texts of --file, --pair, --draws, --start, --follow, --stake and --prize, each absent
    // when not given.
    struct Texts
    {
        std::optional<QString> file;
        std::optional<QString> pair;
        std::optional<QString> draws;
        std::optional<QString> start;
        std::optional<QString> follow;
        std::optional<QString> stake;
        std::optional<QString> prize;
    };
    static Result<BacktestRequest> parse(const Texts &texts);
    // Yuan with at most two decimals, from low to Backtest::MaxCents, as cents.
    static Result<qint64> money(const QString &option, const QString &text, qint64 lowCents);
};
