#pragma once

#include "support/Result.h"

#include <QString>
#include <utility>

// A range of whole numbers given to a command-line option or typed into a box: "A-B" or one
// number "A", both within low..high and A at most B. The error begins with `subject`, what the
// range is for ("选项 --sum ", "和值").
namespace NumberRange {

Result<std::pair<int, int>> parse(const QString &subject, const QString &text, int low, int high);

} // namespace NumberRange
