#include "support/net/NetC.h"

#include <QDesktopServices>
#include <QUrl>

// Apart from the rest of NetC: opening the browser is the only part that needs Qt Gui.
bool NetC::NavigateUrl(const QString &url)
{
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    return Fetch::isWebAddress(address) && QDesktopServices::openUrl(address);
}
