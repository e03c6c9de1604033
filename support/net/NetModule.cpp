// qiv-tesk-cli's network part, a library loaded by --fetch alone (Fetch::fromModule): the other
// commands start without Qt Network and the libraries it brings.
#include "support/net/NetC.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT void qivtesk_fetch(const QString &url, int timeoutMs, FetchResult &result)
{
    result = NetC::fetchOnce(url, timeoutMs);
}

// The loader's type and this function must agree.
static_assert(std::is_same_v<decltype(&qivtesk_fetch), Fetch::ModuleFetch>);
