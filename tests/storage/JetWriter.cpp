#include "JetWriter.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int PageSize = 4096;
// Page type, a constant 1, free space, owner page, four unknown bytes, row count.
constexpr int DataHeaderSize = 14;
// A row pointer holds the row number in one byte.
constexpr int MaxRowsPerPage = 255;
constexpr int CatalogTdefPage = 2;
constexpr int MapPage = 1;
constexpr quint32 LongValueOwner = 0x4c41564c; // "LVAL" read as a little-endian number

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

bool isFixed(JetWriter::Type t)
{
    return t == JetWriter::Type::Byte || t == JetWriter::Type::Int || t == JetWriter::Type::Long;
}

int fixedSize(JetWriter::Type t)
{
    switch (t) {
    case JetWriter::Type::Byte:
        return 1;
    case JetWriter::Type::Int:
        return 2;
    case JetWriter::Type::Long:
        return 4;
    default:
        return 0;
    }
}

bool isText(JetWriter::Type t)
{
    return t == JetWriter::Type::Text || t == JetWriter::Type::Memo;
}

// Rows go from the end of the page towards its header; the offset table follows the header.
class PageBuilder
{
public:
    bool fits(int rowSize) const
    {
        return m_rows.size() < MaxRowsPerPage &&
               DataHeaderSize + 2 * (m_rows.size() + 1) + m_used + rowSize <= PageSize;
    }
    int add(const QByteArray &row)
    {
        m_rows.append(row);
        m_used += row.size();
        return int(m_rows.size()) - 1;
    }
    bool isEmpty() const { return m_rows.isEmpty(); }

    QByteArray page(quint32 owner) const
    {
        QByteArray p(PageSize, '\0');
        p[0] = 0x01;
        p[1] = 0x01;
        put32(p, 4, owner);
        put16(p, 12, quint32(m_rows.size()));
        int end = PageSize;
        for (int i = 0; i < m_rows.size(); ++i) {
            const QByteArray &row = m_rows[i];
            end -= int(row.size());
            std::copy(row.begin(), row.end(), p.begin() + end);
            put16(p, DataHeaderSize + 2 * i, quint32(end));
        }
        put16(p, 2, quint32(end - DataHeaderSize - 2 * m_rows.size()));
        return p;
    }

private:
    QList<QByteArray> m_rows;
    int m_used = 0;
};

// The header page is scrambled with RC4 under a fixed key from 0x18 for 128 bytes.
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

QByteArray headerPage()
{
    QByteArray p(PageSize, '\0');
    p[1] = 0x01;
    const QByteArray magic("Standard Jet DB");
    std::copy(magic.begin(), magic.end(), p.begin() + 4);
    put32(p, 0x14, 1); // Jet 4
    put16(p, 0x3c, 936);
    put32(p, 0x3e, 0); // no page encoding
    put16(p, 0x6e, 0x0804);
    rc4(p, 0x18, 128, QByteArray::fromHex("c7da396b"));
    return p;
}

QByteArray tdefPage(const JetWriter::Table &t, bool system, quint32 usedMap, quint32 freeMap)
{
    QByteArray p(PageSize, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    qint64 nextAuto = 1;
    for (int c = 0; c < t.columns.size(); ++c) {
        if (!t.columns[c].autoNumber)
            continue;
        for (const JetWriter::Row &r : t.rows)
            nextAuto = std::max(nextAuto, r.value(c).toLongLong() + 1);
    }
    int varCount = 0;
    for (const JetWriter::Column &c : t.columns)
        varCount += isFixed(c.type) ? 0 : 1;
    const qint64 rows = t.headerRowCount >= 0 ? t.headerRowCount : t.rows.size();
    put32(p, 16, quint32(rows));
    put32(p, 20, quint32(nextAuto));
    p[24] = 0x01;
    p[40] = system ? 0x53 : 0x4e;
    put16(p, 41, quint32(t.columns.size()));
    put16(p, 43, quint32(varCount));
    put16(p, 45, quint32(t.columns.size()));
    put32(p, 55, usedMap);
    put32(p, 59, freeMap);

    int at = 63;
    int fixedOffset = 0;
    int varIndex = 0;
    for (int i = 0; i < t.columns.size(); ++i) {
        const JetWriter::Column &c = t.columns[i];
        p[at] = char(c.type);
        put16(p, at + 5, quint32(i));
        put16(p, at + 7, isFixed(c.type) ? 0 : quint32(varIndex++));
        put16(p, at + 9, quint32(i));
        if (isText(c.type))
            put16(p, at + 11, 0x409);
        p[at + 15] = char((isFixed(c.type) ? 0x01 : 0) | 0x02 | (c.autoNumber ? 0x04 : 0));
        p[at + 16] = isText(c.type) ? 0x01 : 0;
        if (isFixed(c.type)) {
            put16(p, at + 21, quint32(fixedOffset));
            fixedOffset += fixedSize(c.type);
        }
        const int length = c.type == JetWriter::Type::Text ? 2 * c.textChars : fixedSize(c.type);
        put16(p, at + 23, quint32(length));
        at += 25;
    }
    for (const JetWriter::Column &c : t.columns) {
        const QByteArray name(reinterpret_cast<const char *>(c.name.utf16()), c.name.size() * 2);
        put16(p, at, quint32(name.size()));
        std::copy(name.begin(), name.end(), p.begin() + at + 2);
        at += 2 + int(name.size());
    }
    put16(p, at, 0xffff);
    at += 2;
    Q_ASSERT(at <= PageSize);
    put32(p, 8, quint32(at - 8));
    put16(p, 2, quint32(PageSize - at));
    return p;
}

// Column values as stored; for long memo values the 12-byte pointer to their own page.
QByteArray packRow(const JetWriter::Table &t, const JetWriter::Row &row,
                   const QHash<int, quint32> &longValues)
{
    const int n = int(t.columns.size());
    QByteArray r = le16(quint32(n));
    QByteArray mask((n + 7) / 8, '\0');
    int fixedTotal = 0;
    for (const JetWriter::Column &c : t.columns)
        fixedTotal += fixedSize(c.type);
    QByteArray fixed(fixedTotal, '\0');
    int fixedOffset = 0;
    for (int i = 0; i < n; ++i) {
        const JetWriter::Column &c = t.columns[i];
        const QVariant v = row.value(i);
        if (!v.isNull())
            mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
        if (!isFixed(c.type))
            continue;
        if (!v.isNull()) {
            const quint32 value = quint32(v.toLongLong());
            for (int b = 0; b < fixedSize(c.type); ++b)
                fixed[fixedOffset + b] = char((value >> (8 * b)) & 0xff);
        }
        fixedOffset += fixedSize(c.type);
    }
    r += fixed;

    QList<quint32> offsets;
    for (int i = 0; i < n; ++i) {
        const JetWriter::Column &c = t.columns[i];
        if (isFixed(c.type))
            continue;
        offsets.append(quint32(r.size()));
        const QVariant v = row.value(i);
        if (v.isNull())
            continue;
        if (c.type == JetWriter::Type::Text) {
            r += JetWriter::encodeText(v.toString());
        } else if (c.type == JetWriter::Type::Memo) {
            const QByteArray text = JetWriter::encodeText(v.toString());
            if (longValues.contains(i)) {
                r += le32(quint32(text.size()) | 0x40000000u) + le32(longValues[i]) + le32(0);
            } else {
                r += le32(quint32(text.size()) | 0x80000000u) + le32(0) + le32(0) + text;
            }
        } else {
            r += v.toByteArray();
        }
    }
    if (!offsets.isEmpty()) {
        r += le16(quint32(r.size()));
        for (qsizetype i = offsets.size(); i > 0; --i)
            r += le16(offsets[i - 1]);
        r += le16(quint32(offsets.size()));
    }
    return r + mask;
}

JetWriter::Table catalogTable(const QList<JetWriter::Table> &tables)
{
    using T = JetWriter::Type;
    JetWriter::Table cat;
    cat.name = u"MSysObjects"_s;
    cat.columns = {{u"Id"_s, T::Long},
                   {u"Name"_s, T::Text, 128},
                   {u"Type"_s, T::Int},
                   {u"Flags"_s, T::Long},
                   {u"LvProp"_s, T::Ole}};
    // Table entries: their Id is the page of their definition; system tables are flagged.
    cat.rows.append(
        {CatalogTdefPage, u"MSysObjects"_s, 1, qint64(qint32(0x80000002u)), QVariant()});
    for (int i = 0; i < tables.size(); ++i)
        cat.rows.append({CatalogTdefPage + 1 + i, tables[i].name, 1, 0, QVariant()});
    return cat;
}

QByteArray usageMap(const QList<int> &pages)
{
    int last = 0;
    for (int p : pages)
        last = std::max(last, p);
    QByteArray map(5 + std::max(59, last / 8 + 1), '\0'); // type 0, first page 0, bitmap
    for (int p : pages)
        map[5 + p / 8] = char(quint8(map[5 + p / 8]) | (1 << (p % 8)));
    return map;
}

} // namespace

QByteArray JetWriter::encodeText(const QString &text)
{
    const QByteArray plain(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // A character whose low byte is zero would read as a mode switch: no compression then.
    QByteArray packed("\xff\xfe", 2);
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

QByteArray JetWriter::build() const
{
    QList<Table> all{catalogTable(m_tables)};
    all += m_tables;

    // Long memo values first: where each goes, as (long-value page index, row).
    QList<QByteArray> longPages;
    PageBuilder longBuilder;
    QList<QList<QHash<int, quint32>>> longSlots(all.size());
    for (int t = 0; t < all.size(); ++t) {
        for (const Row &row : all[t].rows) {
            QHash<int, quint32> placed;
            for (int c = 0; c < all[t].columns.size(); ++c) {
                if (all[t].columns[c].type != Type::Memo || row.value(c).isNull())
                    continue;
                const QByteArray text = encodeText(row.value(c).toString());
                if (text.size() <= m_memoInlineLimit)
                    continue;
                Q_ASSERT(text.size() + DataHeaderSize + 2 <= PageSize);
                if (!longBuilder.fits(int(text.size()))) {
                    longPages.append(longBuilder.page(LongValueOwner));
                    longBuilder = PageBuilder();
                }
                placed[c] = quint32(longPages.size() << 8 | longBuilder.add(text));
            }
            longSlots[t].append(placed);
        }
    }
    if (!longBuilder.isEmpty())
        longPages.append(longBuilder.page(LongValueOwner));

    // Data pages, given the page number of the first one and of the first long-value page.
    // Rows are the same size wherever the long values go, so the paging does not change.
    QList<QList<int>> pagesOf;
    auto dataPages = [&](int firstData, int firstLong) {
        QList<QByteArray> pages;
        pagesOf = QList<QList<int>>(all.size());
        for (int t = 0; t < all.size(); ++t) {
            const quint32 owner = quint32(CatalogTdefPage + t);
            PageBuilder builder;
            for (int r = 0; r < all[t].rows.size(); ++r) {
                QHash<int, quint32> pointers = longSlots[t][r];
                for (quint32 &slot : pointers)
                    slot += quint32(firstLong) << 8;
                const QByteArray row = packRow(all[t], all[t].rows[r], pointers);
                if (!builder.fits(int(row.size()))) {
                    pagesOf[t].append(firstData + int(pages.size()));
                    pages.append(builder.page(owner));
                    builder = PageBuilder();
                }
                builder.add(row);
            }
            if (!builder.isEmpty()) {
                pagesOf[t].append(firstData + int(pages.size()));
                pages.append(builder.page(owner));
            }
        }
        return pages;
    };
    // Header, usage maps, one definition page per table, then long values and data.
    const int firstFree = CatalogTdefPage + int(all.size());
    QList<QByteArray> data;
    if (m_longValuesLast) {
        const qsizetype count = dataPages(firstFree, 0).size();
        data = dataPages(firstFree, firstFree + int(count));
    } else {
        data = dataPages(firstFree + int(longPages.size()), firstFree);
    }

    // Each table's map of its pages and map of pages with free space, as rows of page 1.
    PageBuilder maps;
    QList<QByteArray> tdefs;
    for (int t = 0; t < all.size(); ++t) {
        const int used = maps.add(usageMap(pagesOf[t]));
        const int free = maps.add(usageMap(pagesOf[t]));
        tdefs.append(
            tdefPage(all[t], t == 0, quint32(MapPage << 8 | used), quint32(MapPage << 8 | free)));
    }

    QByteArray file = headerPage() + maps.page(0);
    for (const QByteArray &p : tdefs)
        file += p;
    const QList<QByteArray> tail = m_longValuesLast ? data + longPages : longPages + data;
    for (const QByteArray &p : tail)
        file += p;
    return file;
}

bool JetWriter::write(const QString &path) const
{
    const QByteArray bytes = build();
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
