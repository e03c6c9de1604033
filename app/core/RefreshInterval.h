#pragma once

#include "support/Result.h"

#include <QString>
#include <optional>

// The page refresh interval in seconds, as typed into fe2[5] and stored in xdt.txt.
namespace RefreshInterval {

constexpr int DefaultSeconds = 25;

// The seconds of a plain decimal text such as "45" or "45.5" (blanks and line breaks around it
// carry no meaning); nothing for any other text.
std::optional<double> seconds(const QString &text);
// The seconds of an accepted interval, more than 20 and at most 60. Fails with the message for the
// user: ErrorCode::Invalid for no number, TooLarge, or TooSmall.
Result<double> check(const QString &text);

// What the box shows and Timer1 uses for the content of xdt.txt: the number when the file holds
// an accepted interval, otherwise the default.
QString inForce(const QString &fileContent);

QString notANumberMessage();
QString tooLargeMessage();
QString tooSmallMessage();
QString savedMessage();
QString notSavedMessage();

} // namespace RefreshInterval
