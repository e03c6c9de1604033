#pragma once

#include <QString>

// The readable text of a web page, found without laying the page out: laying out an untrusted
// page can take minutes (a long line without breaks, tables nested a few dozen deep).
namespace PageText {

// The text between the tags, at most maxChars of it: blanks run together, a line break where a
// block (paragraph, row, list item, heading) ends, scripts and style sheets left out, and the
// common character entities read.
QString of(const QString &html, qsizetype maxChars);

} // namespace PageText
