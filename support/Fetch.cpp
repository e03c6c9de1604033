/*
 * Tests whether an address may be fetched, and wraps the function exported by the network library
 * as an ordinary blocking callable.
 */
#include "support/Fetch.h"

#include "support/ProgramModule.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace Fetch {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

Result<Blocking> fromModule(const QString &programFolder)
{
    const auto f = ProgramModule::resolve(programFolder, QString::fromLatin1(ModuleName),
                                          ModuleFunction, u"联网"_s);
    if (!f)
        return Result<Blocking>::failure(f);
    // The exported function must have exactly the ModuleFetch signature, as the cast checks
    // nothing.
    const auto fetch = reinterpret_cast<ModuleFetch>(*f);
    return Blocking([fetch](const QString &url, int timeoutMs) {
        // Starts out as a failure with status 0.
        FetchResult result;
        fetch(url, timeoutMs, result);
        return result;
    });
}

} // namespace Fetch
