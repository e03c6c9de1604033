#pragma once

#include <QString>

class QTextBrowser;

// The main window's browsers only show a fetched page; nothing reads it back from them. They get
// the page's text, never its markup to lay out, and at most MaxChars of it.
namespace BrowserPage {

// Far more than the text of any results page.
constexpr qsizetype MaxChars = 32 * 1024;

void show(QTextBrowser *browser, const QString &html);

} // namespace BrowserPage
