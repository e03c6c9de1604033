#include "app/ui/BrowserPage.h"

#include "app/core/PageText.h"

#include <QTextBrowser>

namespace BrowserPage {

void show(QTextBrowser *browser, const QString &html)
{
    // Breaking a long word anywhere costs the layout time growing with the square of its length.
    browser->setWordWrapMode(QTextOption::WordWrap);
    browser->setPlainText(PageText::of(html, MaxChars));
}

} // namespace BrowserPage
