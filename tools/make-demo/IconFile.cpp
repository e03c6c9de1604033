/*
 * Builds ICO files in memory. demoIcon draws the picture with demoImage at each size and hands the
 * entries to write, which encodes them as PNG or through bitmap and puts the directory in front.
 * Numbers are appended field by field in little-endian order, so the order of the put calls is the
 * file layout.
 */
#include "tools/make-demo/IconFile.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

namespace {

void put16(QByteArray &out, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    out.append(c, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    out.append(c, 4);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

namespace IconFile {

QByteArray bitmap(const QImage &source)
{
    // Unpremultiplied ARGB32 makes each pixel a QRgb with straight colour values, which the loops
    // below rely on.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // Mask rows have one bit per pixel and are padded to 4 bytes: a width of 32 gives 4 bytes, 48
    // gives 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h)); // colour rows and mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // no compression
    // For 32 × 32 this is 4096 bytes of colour and 128 of mask, 4224, without the 40 bytes of
    // header.
    put32(out, quint32(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const char bgra[4] = {char(qBlue(row[x])), char(qGreen(row[x])), char(qRed(row[x])),
                                  char(qAlpha(row[x]))};
            out.append(bgra, 4);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // A set bit marks a fully transparent pixel, the leftmost in the highest bit: x = 10
            // sets 0x20 in byte 1.
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(mask);
    }
    return out;
}

QByteArray write(const QList<Entry> &entries)
{
    QList<QByteArray> data;
    // Encoded first because the directory needs the size of each image before the images follow.
    for (const Entry &e : entries)
        data.append(e.png ? png(e.image) : bitmap(e.image));
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, quint16(entries.size()));
    // The images start after the 6-byte header and 16 bytes per entry: with eight entries at 134.
    quint32 offset = quint32(6 + 16 * entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QImage &image = entries[i].image;
        // The field is one byte, and 0 stands for 256.
        out.append(char(image.width() >= 256 ? 0 : image.width()));
        out.append(char(image.height() >= 256 ? 0 : image.height()));
        out.append(char(0)); // no palette
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(data[i].size()));
        put32(out, offset);
        offset += quint32(data[i].size());
    }
    for (const QByteArray &d : data)
        out.append(d);
    return out;
}

QImage demoImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient red(tile.topLeft(), tile.bottomRight());
    red.setColorAt(0, QColor(0xe8, 0x3a, 0x30));
    red.setColorAt(1, QColor(0x9e, 0x10, 0x0c));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);

    // A three by three grid of cells, one of them a golden hit.
    const qreal cell = s * 0.2;
    const qreal gap = s * 0.06;
    // Centres the grid: for size 100 it takes 3 × 20 + 2 × 6 = 72, leaving 14 on each side.
    const qreal origin = (s - 3 * cell - 2 * gap) / 2;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QRectF box(origin + c * (cell + gap), origin + r * (cell + gap), cell, cell);
            p.setBrush(r == 1 && c == 2 ? QColor(0xff, 0xc8, 0x3d) : QColor(255, 255, 255, 225));
            p.drawRoundedRect(box, cell * 0.2, cell * 0.2);
        }
    }
    // The painter has to finish before the image is converted and returned.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray demoIcon()
{
    QList<Entry> entries;
    for (int size : {16, 20, 24, 32, 48, 64, 256})
        entries.append({demoImage(size), true});
    entries.append({demoImage(32), false});
    return write(entries);
}

} // namespace IconFile
