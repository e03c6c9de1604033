#include "fuzz/FuzzSupport.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

Input split(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lf = bytes.indexOf('\n');
    if (lf < 0)
        return {QByteArray(), bytes};
    QByteArray head = bytes.left(lf);
    if (head.endsWith('\r'))
        head.chop(1);
    return {head, bytes.mid(lf + 1)};
}

void check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace FuzzSupport

// Qt's warnings about odd input (a bad image, an unknown codec) would bury libFuzzer's report.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}
