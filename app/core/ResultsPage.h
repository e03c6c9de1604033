#pragma once

#include "storage/Draw.h"
#include "storage/Period.h"
#include "support/Result.h"

#include <QDate>
#include <QString>
#include <optional>

// The results page: each draw's period text stands in it; the draw's result, five digits with
// commas, begins 61 characters before the period text, and the result's digits are also the
// first digits after it.
namespace ResultsPage {

constexpr int ResultOffset = 61;
constexpr int ResultLength = 9;
constexpr int DigitWindow = 180;

// The polling's look-up: the draw of `period` from the result 61 characters before the first
// occurrence of its period text. No draw when the period is not on the page; fails when the step
// back leaves the text or the nine characters there are not five digits and commas.
Result<std::optional<Draw>> drawBefore(const QString &page, const Period &period);

enum class ImportStatus {
    NoReference, // no draw stored yet: nothing to continue from
    EndOfDay, // the last stored draw is the day's last but one or later: "本日投注已结束！"
    NoData,   // the next period is not on the page, or fewer than five digits follow it
    AfterTomorrow, // the next period is dated after tomorrow (a wrong draw stored before it)
    Found,
};

struct Import
{
    ImportStatus status = ImportStatus::NoData;
    Draw draw;
};

// The page import: the draw after the last stored one, its result the first five digits within
// the 180 characters after its period text.
// `today` is the local date.
Import importNext(const QString &page, const QString &lastStoredPeriod,
                  const QDate &today = QDate::currentDate());

// The inner text of the body element; the whole text when it has none.
QString bodyOf(const QString &html);

} // namespace ResultsPage
