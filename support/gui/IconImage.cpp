#include "support/gui/IconImage.h"

#include <QtEndian>
#include <optional>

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

// Where the parts of a bitmap-info icon image lie, read from its header.
struct DibLayout
{
    int w = 0;
    int h = 0;
    quint16 bits = 0;
    quint64 paletteAt = 0;
    quint64 paletteSize = 0;
    quint64 colourAt = 0;
    quint64 colourStride = 0;
    quint64 maskAt = 0;
    quint64 maskStride = 0;
    bool hasMask = false;
};

std::optional<DibLayout> layoutOf(const uchar *bytes, quint64 size)
{
    if (size < InfoHeaderSize)
        return std::nullopt;
    const quint32 headerSize = u32(bytes);
    const qint32 width = s32(bytes + 4);
    const qint32 doubleHeight = s32(bytes + 8);
    const quint16 bits = u16(bytes + 14);
    const quint32 compression = u32(bytes + 16);
    const quint32 colorsUsed = u32(bytes + 32);
    // The height counts the colour rows and the mask rows; icons are stored bottom-up.
    if (headerSize < InfoHeaderSize || headerSize > size || width <= 0 || doubleHeight <= 0 ||
        doubleHeight % 2 != 0 || compression != BiRgb)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    DibLayout d;
    d.w = width;
    d.h = doubleHeight / 2;
    d.bits = bits;
    if (bits <= 8)
        d.paletteSize = colorsUsed ? qMin<quint64>(colorsUsed, 1u << bits) : (1u << bits);
    d.paletteAt = headerSize;
    d.colourAt = d.paletteAt + 4 * d.paletteSize;
    d.colourStride = stride(quint64(d.w), bits);
    d.maskAt = d.colourAt + d.colourStride * quint64(d.h);
    d.maskStride = stride(quint64(d.w), 1);
    if (d.maskAt > size)
        return std::nullopt;
    // Icons with an alpha channel may leave the mask out.
    d.hasMask = d.maskAt + d.maskStride * quint64(d.h) <= size;
    return d;
}

QRgb pixel(const uchar *row, int x, quint16 bits, const QList<QRgb> &palette)
{
    switch (bits) {
    case 32:
        return qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
    case 24:
        return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 16: {
        const quint16 v = u16(row + 2 * x);
        return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    default: {
        const int perByte = 8 / bits;
        const int shift = 8 - bits * (x % perByte + 1);
        const int index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
        return palette.value(index, qRgb(0, 0, 0));
    }
    }
}

// Every pixel opaque, except where the mask (if any) says transparent.
void applyMask(QImage &image, const uchar *bytes, const DibLayout &d)
{
    for (int y = 0; y < d.h; ++y) {
        const uchar *mask =
            d.hasMask ? bytes + d.maskAt + d.maskStride * quint64(d.h - 1 - y) : nullptr;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < d.w; ++x) {
            const bool transparent = mask && (mask[x / 8] & (0x80 >> (x % 8)));
            out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
        }
    }
}

} // namespace

namespace IconImage {

QImage fromDib(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const auto layout = layoutOf(bytes, quint64(data.size()));
    if (!layout)
        return {};
    const DibLayout &d = *layout;
    QList<QRgb> palette;
    for (quint64 i = 0; i < d.paletteSize; ++i) {
        const uchar *p = bytes + d.paletteAt + 4 * i;
        palette.append(qRgb(p[2], p[1], p[0]));
    }
    QImage image(d.w, d.h, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < d.h; ++y) {
        const uchar *row = bytes + d.colourAt + d.colourStride * quint64(d.h - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < d.w; ++x) {
            out[x] = pixel(row, x, d.bits, palette);
            anyAlpha = anyAlpha || (d.bits == 32 && qAlpha(out[x]) != 0);
        }
    }
    // A 32-bit image with any alpha is drawn by its alpha; every other one by its mask.
    if (!anyAlpha)
        applyMask(image, bytes, d);
    return image;
}

QImage fromEntry(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QImage::fromData(data, "PNG");
    return fromDib(data);
}

} // namespace IconImage
