#pragma once

#include <QByteArray>
#include <QImage>

// The image data of one icon file entry as a picture.
namespace IconImage {
// A bitmap entry: header, palette, colour rows and the AND mask (1, 4, 8, 16, 24 or 32 bits per
// pixel, uncompressed). A null image when the bytes are not such a bitmap or are cut short.
QImage fromDib(const QByteArray &data);
// PNG or bitmap, whichever the bytes are.
QImage fromEntry(const QByteArray &data);
} // namespace IconImage
