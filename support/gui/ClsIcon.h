#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

class QWidget;

// An icon file (ICO) read into memory with its directory of images; a window's icon is made from
// one chosen image.
class ClsIcon
{
public:
    // False when the file is missing or not a usable icon file; the instance then holds nothing.
    bool LoadFromFile(const QString &path);
    // False when the image count is 0 or negative, the directory runs past the end or an entry's
    // image data lie beyond the end. A load always replaces what an earlier one held.
    bool LoadFromData(const QByteArray &bytes);

    int Count() const { return int(m_entries.size()); }
    // The directory fields of entry i (0 when there is no such entry). A width or height byte of 0
    // stands for 256 pixels and is returned as 0, as stored.
    int Width(int i) const;
    int Height(int i) const;
    int ColorCount(int i) const;
    int bitCount(int i) const;
    int Length(int i) const;
    // A copy of the image data of entry i: a PNG image or a bitmap with its mask.
    QByteArray Data(int i) const;

    // Entry i decoded (PNG or bitmap with mask); a null image when it does not decode.
    QImage image(int i) const;
    QIcon icon(int i) const;

    // Gives the window the icon of entry i. False, and the window keeps its icon, when the index
    // is out of range, nothing is loaded or the image does not decode. Defined in support_ui.
    bool SetWndIcon(QWidget *window, int i) const;

private:
    struct Entry
    {
        QByteArray header; // the 16 bytes of the directory entry
        quint32 length = 0;
        quint32 offset = 0;
    };
    bool valid(int i) const { return i >= 0 && i < Count(); }

    QByteArray m_bytes;
    QList<Entry> m_entries;
};
