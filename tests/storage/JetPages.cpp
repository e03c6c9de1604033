/*
 * Builds the raw pages of a Jet file in memory. A JetFormat holds the offsets and widths of one
 * version, and the code reads its layout from there instead of branching on the version at each
 * field. A PageBuilder gathers rows: the caller asks fits() first, then calls add(), which returns
 * the row's number, and at last page() lays the rows out. The little-endian helpers write into
 * buffers that must already be large enough.
 */
#include "tests/storage/JetPages.h"

#include "support/TextCodec.h"

#include <QtEndian>

#include <algorithm>

namespace {

// A row pointer holds the row number in one byte.
constexpr int MaxRowsPerPage = 255;

// The header page is scrambled with RC4 under a fixed key from offset 0x18.
void rc4(QByteArray &data, int from, int length, const QByteArray &key)
{
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[from + n] = char(quint8(data[from + n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

} // namespace

const JetFormat &JetFormat::version3()
{
    // The values follow the declaration order of the JetFormat fields, so a field added or moved
    // there must be added or moved in both version tables.
    static const JetFormat f{false, 2048, 8,  1, 12, 16, 20, 23, 25, 35,
                             39,    43,   18, 1, 3,  5,  7,  13, 14, 16};
    return f;
}

const JetFormat &JetFormat::version4()
{
    static const JetFormat f{true, 4096, 12, 2, 16, 20, 40, 43, 45, 55,
                             59,   63,   25, 5, 7,  9,  11, 15, 21, 23};
    return f;
}

QByteArray JetFormat::encodeText(const QString &text) const
{
    if (!jet4)
        return TextCodec::toGbk(text);
    const QByteArray plain(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // A character whose low byte is zero would read as a mode switch: no compression then.
    QByteArray packed("\xff\xfe", 2);
    // Packed text starts in one-byte mode, and a zero byte toggles between one and two bytes per
    // character. "abc" packs to 5 bytes against 6 and is kept; "ab" takes 4 either way, so the
    // plain form is returned.
    bool narrow = true;
    for (QChar ch : text) {
        if ((ch.unicode() & 0xff) == 0)
            return plain;
        const bool isNarrow = ch.unicode() < 0x100;
        if (isNarrow != narrow) {
            packed += '\0';
            narrow = isNarrow;
        }
        packed += char(ch.unicode() & 0xff);
        if (!narrow)
            packed += char(ch.unicode() >> 8);
    }
    return packed.size() < plain.size() ? packed : plain;
}

QByteArray JetFormat::headerPage() const
{
    QByteArray p(pageSize, '\0');
    p[1] = 0x01;
    const QByteArray magic("Standard Jet DB");
    std::copy(magic.begin(), magic.end(), p.begin() + 4);
    put32(p, 0x14, jet4 ? 1 : 0);
    put16(p, 0x3c, 936); // code page of the texts of a Jet 3 file
    put32(p, 0x3e, 0);   // no page encoding
    if (jet4)
        put16(p, 0x6e, 0x0804);
    // Runs last, because the code page and the fields after it lie inside the scrambled range.
    rc4(p, 0x18, jet4 ? 128 : 126, QByteArray::fromHex("c7da396b"));
    return p;
}

void put16(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

QByteArray le16(quint32 v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

bool PageBuilder::fits(int rowSize) const
{
    // The new row also costs a two-byte offset entry. An empty Jet 4 page has a 14-byte header, so
    // its largest row is 4096 - 14 - 2 = 4080 bytes.
    const int header = m_format->rowCountOffset + 2;
    return m_rows.size() < MaxRowsPerPage &&
           header + 2 * (m_rows.size() + 1) + m_used + rowSize <= m_format->pageSize;
}

int PageBuilder::add(const QByteArray &row)
{
    m_rows.append(row);
    m_used += int(row.size());
    return int(m_rows.size()) - 1;
}

QByteArray PageBuilder::page(quint32 owner) const
{
    const int header = m_format->rowCountOffset + 2;
    QByteArray p(m_format->pageSize, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, owner);
    put16(p, m_format->rowCountOffset, quint32(m_rows.size()));
    int end = m_format->pageSize;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QByteArray &row = m_rows[i];
        end -= int(row.size());
        std::copy(row.begin(), row.end(), p.begin() + end);
        put16(p, header + 2 * i, quint32(end));
    }
    // Free space is the gap between the offset table and the lowest row: two 100-byte rows in Jet
    // 4 leave 3896 - 14 - 4 = 3878 bytes.
    put16(p, 2, quint32(end - header - 2 * m_rows.size()));
    return p;
}
