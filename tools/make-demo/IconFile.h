#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes icon files (ICO): a directory followed by PNG-compressed or 32-bit bitmap images.
namespace IconFile {

struct Entry
{
    QImage image; // at most 256 × 256
    bool png = true;
};

QByteArray write(const QList<Entry> &entries);
// The image as an icon bitmap: header, bottom-up BGRA rows and the transparency mask.
QByteArray bitmap(const QImage &image);

// The program's icon at one size: a red tile with a small grid and one golden cell.
QImage demoImage(int size);
// Eight images, 16 to 256 pixels as PNG and, as entry 7, a 32 × 32 bitmap: the window icon.
QByteArray demoIcon();

} // namespace IconFile
