#pragma once

#include <QString>

// What one finished transfer left behind, and whether it counts as a complete file.
struct Transfer
{
    bool transferError = false; // the network reported an error or a non-success status
    bool writeError = false;    // the local file could not be written
    qint64 bytesWritten = 0;
    qint64 contentLength = -1; // -1 when the server sent no Content-Length
    QString sha256;            // lower-case hex of the bytes written
};

namespace DownloadCheck {
// Complete: no error, the announced length reached exactly, and the listed checksum (if any) met.
bool isComplete(const Transfer &transfer, const QString &expectedSha256);
// Share of the announced length as "12.34%"; "0.00%" while the length is unknown.
QString percentText(qint64 written, qint64 total);
} // namespace DownloadCheck
