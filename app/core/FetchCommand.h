#pragma once

#include "support/Fetch.h"

#include <QString>

class QTextStream;

// Qiv-Tesk --fetch: one polling step without a window, for users who keep the database current
// from a scheduler. Stores what the polling would store when the user answers OK.
namespace FetchCommand {

constexpr int Failed = 2;

// Each stored draw goes to `out` as "period digits", one a line; a failure to `err` as one line.
// Returns the exit code: 0 also when there was nothing new, and when the results page could not
// be used (the list's draws are stored, one warning line goes to `err`). `network` is asked for
// the fetch only once a site is to be read.
int run(const QString &home, const Fetch::Source &network, QTextStream &out, QTextStream &err);

// One line on `err` with the prefix "Qiv-Tesk --fetch: "; fail returns Failed.
void say(QTextStream &err, const QString &message);
int fail(QTextStream &err, const QString &message);

} // namespace FetchCommand
