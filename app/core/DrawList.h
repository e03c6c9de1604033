#pragma once

#include "storage/Draw.h"
#include "support/Result.h"

#include <QList>
#include <QString>
#include <optional>

// The draw list text: lines separated by CR LF (LF or CR alone are taken alike), newest draw first,
// fields separated by tabs; the second field is the short period (yymmddnnn), the third the five
// digits separated by commas.
namespace DrawList {

// The lines of the text, whichever of CR LF, LF and CR ends them.
QStringList lines(const QString &text);

// The text from its start up to and including the first character of the first occurrence of
// the short period; empty when the short period does not occur.
QString head(const QString &text, const QString &shortPeriod);

// One line of the list as a draw (id 0). Fails on a missing field, a second field that is not a
// period, or fewer than five digits at the start of the joined third field; digits past the
// fifth are dropped.
Result<Draw> parseLine(const QString &line);

// The draw of the latest period among the lines that are draws. Fails (ErrorCode::Invalid) when
// no line is one: an error page or another encoding must not pass for "nothing new".
Result<Draw> newest(const QString &text);

// The draws of the list newer than the last stored period, oldest first. An empty last stored
// period (no draw stored yet) takes every draw of the list. A list that no longer reaches back
// to the last stored period gives its draws newer than it, down to its first draw that is not
// newer, and *reachesBack says so (false). Any bad line among the taken ones fails the whole
// list, as do draws out of order.
Result<QList<Draw>> newerDraws(const QString &text, const QString &lastStoredPeriod,
                               bool *reachesBack = nullptr);

} // namespace DrawList
