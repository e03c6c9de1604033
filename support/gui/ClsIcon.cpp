#include "support/gui/ClsIcon.h"

#include "support/gui/IconImage.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qsizetype HeaderSize = 6;
constexpr qsizetype EntrySize = 16;

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

bool ClsIcon::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadFromData({});
        return false;
    }
    return LoadFromData(file.readAll());
}

bool ClsIcon::LoadFromData(const QByteArray &bytes)
{
    m_bytes.clear();
    m_entries.clear();
    if (bytes.size() < HeaderSize)
        return false;
    const qint16 count = qint16(u16(bytes.constData() + 4));
    if (count <= 0 || HeaderSize + EntrySize * count > bytes.size())
        return false;
    QList<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const char *p = bytes.constData() + HeaderSize + EntrySize * i;
        Entry e;
        e.header = QByteArray(p, EntrySize);
        e.length = u32(p + 8);
        e.offset = u32(p + 12);
        if (quint64(e.offset) + e.length > quint64(bytes.size()))
            return false;
        entries.append(e);
    }
    m_bytes = bytes;
    m_entries = entries;
    return true;
}

int ClsIcon::Width(int i) const
{
    return valid(i) ? quint8(m_entries[i].header[0]) : 0;
}

int ClsIcon::Height(int i) const
{
    return valid(i) ? quint8(m_entries[i].header[1]) : 0;
}

int ClsIcon::ColorCount(int i) const
{
    return valid(i) ? quint8(m_entries[i].header[2]) : 0;
}

int ClsIcon::bitCount(int i) const
{
    return valid(i) ? u16(m_entries[i].header.constData() + 6) : 0;
}

int ClsIcon::Length(int i) const
{
    return valid(i) ? int(qMin<quint32>(m_entries[i].length, INT_MAX)) : 0;
}

QByteArray ClsIcon::Data(int i) const
{
    if (!valid(i))
        return {};
    return m_bytes.mid(m_entries[i].offset, m_entries[i].length);
}

QImage ClsIcon::image(int i) const
{
    return IconImage::fromEntry(Data(i));
}

QIcon ClsIcon::icon(int i) const
{
    const QImage img = image(i);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}
