/*
 * Decides whether a finished transfer can be trusted as whole, by comparing its byte count and
 * hash with the sizes and checksum known for it.
 */
#include "updater/core/DownloadCheck.h"

using namespace Qt::StringLiterals;

namespace DownloadCheck {

std::optional<qint64> listedBytes(const QString &sizeText)
{
    const QString text = sizeText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // toLongLong would also take a sign, so "-5" or "+5" is refused here; after this loop only
    // overflow can make it fail.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 bytes = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(bytes) : std::nullopt;
}

bool isComplete(const Transfer &transfer, const QString &listedSize, const QString &expectedSha256)
{
    if (transfer.transferError || transfer.writeError)
        return false;
    bool confirmed = false;
    if (transfer.contentLength >= 0) {
        if (transfer.bytesWritten != transfer.contentLength)
            return false;
        confirmed = true;
    }
    if (const std::optional<qint64> listed = listedBytes(listedSize)) {
        if (transfer.bytesWritten != *listed)
            return false;
        confirmed = true;
    }
    if (!expectedSha256.isEmpty()) {
        if (expectedSha256.compare(transfer.sha256, Qt::CaseInsensitive) != 0)
            return false;
        confirmed = true;
    }
    // With contentLength -1, a listed size of "1.0KB" and no checksum, no comparison ran, so the
    // answer is false.
    return confirmed;
}

QString percentText(qint64 written, qint64 total)
{
    if (total <= 0)
        return u"0.00%"_s;
    return QString::number(double(written) * 100.0 / double(total), 'f', 2) + u'%';
}

} // namespace DownloadCheck
