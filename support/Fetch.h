#pragma once

#include "support/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QUrl;

// A web document's answer, apart from how it is fetched: the command line loads its network
// part (support/net) only when it fetches.
struct FetchResult
{
    bool ok = false;
    int status = 0; // HTTP status, 0 when no answer came
    QByteArray body;
    QString error;
};

namespace Fetch {

// Without a TimeoutSeconds setting: ten seconds.
inline constexpr int DefaultTimeoutMs = 10000;

// Fetches one address and waits for its answer (the command line's form).
using Blocking = std::function<FetchResult(const QString &url, int timeoutMs)>;
// Gives the blocking fetch, or why a program has none (its network part is missing).
using Source = std::function<Result<Blocking>()>;

// A valid http or https address with a host: the only addresses fetched or opened.
bool isWebAddress(const QUrl &url);

// The network part as a library of its own (support/net/NetModule.cpp), for qiv-tesk-cli: only
// --fetch loads it, and with it Qt Network.
inline constexpr char ModuleName[] = "qivtesk-net";
inline constexpr char ModuleFunction[] = "qivtesk_fetch";
using ModuleFetch = void (*)(const QString &url, int timeoutMs, FetchResult &result);
// The fetch of that library beside the program in `programFolder`, or why it cannot be loaded.
Result<Blocking> fromModule(const QString &programFolder);

} // namespace Fetch
