#pragma once

#include "app/core/PositionPair.h"
#include "support/Result.h"

#include <QString>

// What a grid is built for, as typed values. Boxes and command-line options are parsed into these
// once, where they come in; the builds never see text. Parse failures carry ErrorCode::Invalid.

// The number of recent draws a grid shows: a whole number above 0.
struct DrawCount
{
    qint64 value = 120;

    static Result<DrawCount> parse(const QString &text);
    bool operator==(const DrawCount &other) const = default;
};

// The number files a grid shows: numbers low to high, tested at the pair.
struct FileRangeRequest
{
    qint64 low = 1;
    qint64 high = 0;
    PositionPair pair;

    // Two whole numbers, as typed; whether files exist there is for the build to say.
    static Result<FileRangeRequest> parse(const QString &lowText, const QString &highText,
                                          PositionPair pair);
    bool operator==(const FileRangeRequest &other) const = default;
};

namespace GridInputs {

// A whole number typed into a box; `what` names the box in the error text.
Result<qint64> wholeNumber(const QString &text, const QString &what);
// A pair as written "p1,p2", with the error text for one that is none.
Result<PositionPair> positionPair(const QString &text);

} // namespace GridInputs
