#pragma once

#include <QString>
#include <optional>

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
// The list's size field when it is a plain count of bytes ("1025"); shown-only texts such as
// "1.0KB" give nothing.
std::optional<qint64> listedBytes(const QString &sizeText);
// Complete: no error, and the size confirmed by at least one of the announced length, the list's
// plain byte count and the list's checksum, none of which may disagree. A file nothing confirms
// could have been cut short, so it is not complete.
bool isComplete(const Transfer &transfer, const QString &listedSize, const QString &expectedSha256);
// Share of the announced length as "12.34%"; "0.00%" while the length is unknown.
QString percentText(qint64 written, qint64 total);
} // namespace DownloadCheck
