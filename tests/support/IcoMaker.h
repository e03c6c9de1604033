/*
 * Builds icon files in memory, byte by byte. dib32(), dib4() and png() each make the data of one
 * entry, and ico() puts the header and the directory in front of a list of such entries. The
 * directory values come from the Image fields and are not compared with the data, so a test can
 * make the two disagree on purpose.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>

// Small icon files made in the tests: a directory followed by the image data of each entry.
namespace IcoMaker {

struct Image
{
    quint8 width = 0; // directory bytes, 0 stands for 256
    quint8 height = 0;
    quint16 bits = 32;
    QByteArray data;
};

inline void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    // The length is passed because the bytes may be zero: append(c) alone would stop at the first
    // zero byte.
    b.append(c, 2);
}

inline void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

inline QByteArray ico(const QList<Image> &images)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(images.size()));
    // Image data begins after the 6-byte header and 16 bytes of directory per image: with two
    // images the first starts at 6 + 32 = 38. The offset then grows by each data size, so the data
    // below must follow in directory order.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const Image &img : images) {
        out.append(char(img.width));
        out.append(char(img.height));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, img.bits);
        put32(out, quint32(img.data.size()));
        put32(out, offset);
        offset += quint32(img.data.size());
    }
    for (const Image &img : images)
        out.append(img.data);
    return out;
}

// A 32-bit (BGRA) or 24-bit (BGR) bitmap entry, rows bottom-up, with its AND mask; masked pixels
// are transparent.
inline QByteArray dib32(const QImage &argb, const QList<QPoint> &masked = {}, quint16 bits = 32)
{
    const int w = argb.width();
    const int h = argb.height();
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    // The header height counts the colour rows and the mask rows together, so it is twice the
    // image height.
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, bits);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    // Rows are padded to whole 4-byte words: 3 pixels of 24 bits give (72 + 31) / 32 = 3 words, 12
    // bytes for 9 bytes of colour.
    const int stride = ((w * bits + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            const QRgb p = argb.pixel(x, y);
            row.append(char(qBlue(p)));
            row.append(char(qGreen(p)));
            row.append(char(qRed(p)));
            if (bits == 32)
                row.append(char(qAlpha(p)));
        }
        out.append(row.leftJustified(stride, '\0'));
    }
    const int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
            if (masked.contains(QPoint(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

// A 4-bit palette bitmap entry: pixel (x, y) has palette index indices[y * w + x].
inline QByteArray dib4(int w, int h, const QList<QRgb> &palette, const QList<int> &indices,
                       const QList<QPoint> &masked = {})
{
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    for (int i = 0; i < 16; ++i) {
        // value() gives 0, black, past the end of the list, so a short palette still fills the 16
        // entries announced in the header.
        const QRgb c = palette.value(i);
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    const int stride = ((w * 4 + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            // indices must hold w * h values, top row first; the loop turns them into bottom-up
            // rows.
            const int v = indices[y * w + x] & 0xF;
            // Two pixels share a byte, the left one in the high half: a row 1, 2, 3 becomes 0x12
            // 0x30.
            row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
        }
        out.append(row);
    }
    const int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (masked.contains(QPoint(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

inline QByteArray png(const QImage &img)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out;
}

inline QImage filled(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return img;
}

} // namespace IcoMaker
