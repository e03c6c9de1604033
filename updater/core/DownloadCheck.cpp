#include "DownloadCheck.h"

using namespace Qt::StringLiterals;

namespace DownloadCheck {

bool isComplete(const Transfer &transfer, const QString &expectedSha256)
{
    if (transfer.transferError || transfer.writeError)
        return false;
    if (transfer.contentLength >= 0 && transfer.bytesWritten != transfer.contentLength)
        return false;
    if (!expectedSha256.isEmpty() &&
        expectedSha256.compare(transfer.sha256, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

QString percentText(qint64 written, qint64 total)
{
    if (total <= 0)
        return u"0.00%"_s;
    return QString::number(double(written) * 100.0 / double(total), 'f', 2) + u'%';
}

} // namespace DownloadCheck
