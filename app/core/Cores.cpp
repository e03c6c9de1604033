#include "app/core/Cores.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this a thread costs more than it saves (some 20 µs of work).
constexpr qint64 ThreadWorth = 1 << 16;

} // namespace

void forEachOnCores(qsizetype n, qint64 cost, const std::function<void(qsizetype)> &work)
{
    const qsizetype cores = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype helpers =
        cost < ThreadWorth ? 0 : std::min<qsizetype>({cores, n, qsizetype(cost / ThreadWorth)}) - 1;
    std::atomic<qsizetype> next{0};
    auto drain = [&] {
        for (qsizetype i = next++; i < n; i = next++)
            work(i);
    };
    std::vector<std::thread> threads;
    for (qsizetype t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(drain);
        } catch (const std::system_error &) {
            break; // no thread to be had: the calling thread does the rest
        }
    }
    drain();
    for (std::thread &t : threads)
        t.join();
}
