#include "IconImage.h"

#include <QtEndian>

namespace {

constexpr quint32 InfoHeaderSize = 40;
constexpr quint32 BiRgb = 0;

qint32 s32(const uchar *p)
{
    return qFromLittleEndian<qint32>(p);
}

quint32 u32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 u16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint64 stride(quint64 width, quint64 bits)
{
    return ((width * bits + 31) / 32) * 4;
}

} // namespace

namespace IconImage {

QImage fromDib(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint64 size = quint64(data.size());
    if (size < InfoHeaderSize)
        return {};
    const quint32 headerSize = u32(bytes);
    const qint32 width = s32(bytes + 4);
    const qint32 doubleHeight = s32(bytes + 8);
    const quint16 bits = u16(bytes + 14);
    const quint32 compression = u32(bytes + 16);
    const quint32 colorsUsed = u32(bytes + 32);
    // The height counts the colour rows and the mask rows; icons are stored bottom-up.
    if (headerSize < InfoHeaderSize || headerSize > size || width <= 0 || doubleHeight <= 0 ||
        doubleHeight % 2 != 0 || compression != BiRgb)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    const int w = width;
    const int h = doubleHeight / 2;

    quint64 paletteSize = 0;
    if (bits <= 8)
        paletteSize = colorsUsed ? qMin<quint64>(colorsUsed, 1u << bits) : (1u << bits);
    const quint64 paletteAt = headerSize;
    const quint64 colourAt = paletteAt + 4 * paletteSize;
    const quint64 colourStride = stride(quint64(w), bits);
    const quint64 maskAt = colourAt + colourStride * quint64(h);
    const quint64 maskStride = stride(quint64(w), 1);
    if (maskAt > size)
        return {};
    // Icons with an alpha channel may leave the mask out.
    const bool hasMask = maskAt + maskStride * quint64(h) <= size;

    QList<QRgb> palette;
    for (quint64 i = 0; i < paletteSize; ++i) {
        const uchar *p = bytes + paletteAt + 4 * i;
        palette.append(qRgb(p[2], p[1], p[0]));
    }

    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        const uchar *row = bytes + colourAt + colourStride * quint64(h - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (bits) {
            case 32:
                out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                anyAlpha = anyAlpha || row[4 * x + 3] != 0;
                break;
            case 24:
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 16: {
                const quint16 v = u16(row + 2 * x);
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                              (v & 31) * 255 / 31);
                break;
            }
            default: {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                const int index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
                out[x] = palette.value(index, qRgb(0, 0, 0));
                break;
            }
            }
        }
    }
    // A 32-bit image with any alpha is drawn by its alpha; every other one by its mask.
    if (anyAlpha)
        return image;
    for (int y = 0; y < h; ++y) {
        const uchar *mask = hasMask ? bytes + maskAt + maskStride * quint64(h - 1 - y) : nullptr;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool transparent = mask && (mask[x / 8] & (0x80 >> (x % 8)));
            out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
        }
    }
    return image;
}

QImage fromEntry(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QImage::fromData(data, "PNG");
    return fromDib(data);
}

} // namespace IconImage
