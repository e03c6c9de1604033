/*
 * Turns table descriptions into the bytes of a whole Jet file. The catalog is put in front of the
 * given tables, and that combined list fixes the numbering: table t of it is defined on page 2 +
 * t. build() places long memo texts first, then packs the rows into data pages, and only then
 * writes the usage maps and definitions, since these need the final page numbers. The pages are
 * joined in the order in which they were numbered, so a change to one order must be made in the
 * other too.
 */
#include "tests/storage/JetWriter.h"

#include "tests/storage/JetPages.h"

#include <QFile>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int CatalogTdefPage = 2;
constexpr int MapPage = 1;
constexpr quint32 LongValueOwner = 0x4c41564c; // "LVAL" read as a little-endian number

bool isFixed(JetWriter::Type t)
{
    return t == JetWriter::Type::Byte || t == JetWriter::Type::Int || t == JetWriter::Type::Long;
}

// Variable-length types give 0, which lets packRow() sum over all columns and tdefPage() write 0
// as the length of a memo.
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

// Counts and offsets inside a row, and name lengths: one byte in Jet 3, two in Jet 4.
QByteArray count(const JetFormat &f, quint32 v)
{
    return f.countWidth == 1 ? QByteArray(1, char(v)) : le16(v);
}

QByteArray tdefPage(const JetFormat &f, const JetWriter::Table &t, bool system, quint32 usedMap,
                    quint32 freeMap)
{
    QByteArray p(f.pageSize, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    if (!f.jet4) {
        p[2] = 'V';
        p[3] = 'C';
    }
    // The stored counter is one above the highest value in an autonumber column, and at least 1:
    // ids 3 and 7 give 8. A missing or null cell counts as 0.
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
    // Only the number in the definition changes with headerRowCount; the data pages still hold all
    // the real rows.
    const qint64 rows = t.headerRowCount >= 0 ? t.headerRowCount : t.rows.size();
    put32(p, f.numRows, quint32(rows));
    put32(p, f.autoNumber, quint32(nextAuto));
    p[f.tableType] = system ? 0x53 : 0x4e;
    put16(p, f.numVarCols - 2, quint32(t.columns.size())); // most columns a row has had
    put16(p, f.numVarCols, quint32(varCount));
    put16(p, f.numCols, quint32(t.columns.size()));
    put32(p, f.usedMap, usedMap);
    put32(p, f.freeMap, freeMap);

    int at = f.columnsStart;
    int fixedOffset = 0;
    int varIndex = 0;
    for (int i = 0; i < t.columns.size(); ++i) {
        const JetWriter::Column &c = t.columns[i];
        p[at] = char(c.type);
        put16(p, at + f.colNum, quint32(i));
        // Variable columns have a numbering of their own, in column order. packRow() appends their
        // offsets in the same order, so the two loops must agree.
        put16(p, at + f.colVarNum, isFixed(c.type) ? 0 : quint32(varIndex++));
        put16(p, at + f.colRowNum, quint32(i));
        if (isText(c.type)) {
            put16(p, at + f.colSortOrder, 0x409);
            if (f.jet4)
                p[at + f.colFlags + 1] = 0x01; // compressed Unicode allowed
            else
                put16(p, at + f.colSortOrder + 2, 936);
        }
        p[at + f.colFlags] = char((isFixed(c.type) ? 0x01 : 0) | 0x02 | (c.autoNumber ? 0x04 : 0));
        if (isFixed(c.type)) {
            put16(p, at + f.colFixedOffset, quint32(fixedOffset));
            fixedOffset += fixedSize(c.type);
        }
        // The width is stored in bytes: 50 characters make 100 in Jet 4 and 50 in Jet 3.
        const int textBytes = (f.jet4 ? 2 : 1) * c.textChars;
        put16(p, at + f.colLength,
              quint32(c.type == JetWriter::Type::Text ? textBytes : fixedSize(c.type)));
        at += f.columnEntry;
    }
    // The names come after the last column entry, as one block in column order, hence the second
    // loop.
    for (const JetWriter::Column &c : t.columns) {
        const QByteArray name =
            f.jet4 ? QByteArray(reinterpret_cast<const char *>(c.name.utf16()), c.name.size() * 2)
                   : c.name.toLatin1();
        const QByteArray entry = count(f, quint32(name.size())) + name;
        std::copy(entry.begin(), entry.end(), p.begin() + at);
        at += int(entry.size());
    }
    put16(p, at, 0xffff);
    at += 2;
    Q_ASSERT(at <= f.pageSize);
    // The stored length leaves out the first 8 bytes of the page.
    put32(p, 8, quint32(at - 8));
    if (f.jet4)
        put16(p, 2, quint32(f.pageSize - at));
    return p;
}

// Column values as stored; for long memo values the 12-byte pointer to their own page.
QByteArray packRow(const JetFormat &f, const JetWriter::Table &t, const JetWriter::Row &row,
                   const QHash<int, quint32> &longValues)
{
    const int n = int(t.columns.size());
    QByteArray r = count(f, quint32(n));
    // One bit per column, rounded up to whole bytes: 9 columns take 2. A set bit means the column
    // has a value, so a null leaves its bit clear.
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
        // A null still takes up its zeroed bytes, because readers find fixed columns at the
        // constant offsets given in the table definition.
        if (!v.isNull()) {
            // The low bytes are kept in two's complement, so -1 in an Int column is stored as ff
            // ff.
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
        // Offsets count from the start of the row, including the column count. A null column
        // records its offset but adds no bytes, so its length comes out as zero.
        offsets.append(quint32(r.size()));
        const QVariant v = row.value(i);
        if (v.isNull())
            continue;
        if (c.type == JetWriter::Type::Text) {
            r += f.encodeText(v.toString());
        } else if (c.type == JetWriter::Type::Memo) {
            const QByteArray text = f.encodeText(v.toString());
            // Both forms begin with 12 bytes, and the top bits of the length tell them apart:
            // 0x40000000 for a text on a long-value page, 0x80000000 for one that follows in the
            // row.
            if (longValues.contains(i))
                r += le32(quint32(text.size()) | 0x40000000u) + le32(longValues[i]) + le32(0);
            else
                r += le32(quint32(text.size()) | 0x80000000u) + le32(0) + le32(0) + text;
        } else {
            r += v.toByteArray();
        }
    }
    if (!offsets.isEmpty()) {
        // The trailer is read from the back, so the end offset comes first and the column offsets
        // follow in reverse. In Jet 4, a Long and the Text "ab" take 2 + 4 + 4 bytes; then come
        // end 10, offset 6, count 1 and the mask byte, 17 bytes in all.
        r += count(f, quint32(r.size()));
        for (qsizetype i = offsets.size(); i > 0; --i)
            r += count(f, offsets[i - 1]);
        r += count(f, quint32(offsets.size()));
    }
    r += mask;
    // Jet 3 rows of 256 bytes or more need a jump table, which this writer does not make.
    Q_ASSERT(f.jet4 || r.size() < 256);
    return r;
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
    // The first given table is defined on page 3, right after the catalog, so the Id values must
    // follow the order in which build() writes the definitions.
    for (int i = 0; i < tables.size(); ++i)
        cat.rows.append({CatalogTdefPage + 1 + i, tables[i].name, 1, 0, QVariant()});
    return cat;
}

QByteArray usageMap(const QList<int> &pages)
{
    int last = 0;
    for (int p : pages)
        last = std::max(last, p);
    // The bitmap has at least 59 bytes, enough for pages 0 to 471, and grows for higher ones. Page
    // 70 sets bit 6 of bitmap byte 8.
    QByteArray map(5 + std::max(59, last / 8 + 1), '\0'); // type 0, first page 0, bitmap
    for (int p : pages)
        map[5 + p / 8] = char(quint8(map[5 + p / 8]) | (1 << (p % 8)));
    return map;
}

} // namespace

QByteArray JetWriter::build() const
{
    const JetFormat &f = m_version == Version::Jet4 ? JetFormat::version4() : JetFormat::version3();
    QList<Table> all{catalogTable(m_tables)};
    all += m_tables;

    // Long memo values first: where each goes, as (long-value page index, row).
    QList<QByteArray> longPages;
    PageBuilder longBuilder(f);
    // Indexed by table, then by row. A row without long texts still gets an empty hash, otherwise
    // later rows would pick up the wrong pointers.
    QList<QList<QHash<int, quint32>>> longSlots(all.size());
    for (int t = 0; t < all.size(); ++t) {
        for (const Row &row : all[t].rows) {
            QHash<int, quint32> placed;
            for (int c = 0; c < all[t].columns.size(); ++c) {
                if (all[t].columns[c].type != Type::Memo || row.value(c).isNull())
                    continue;
                const QByteArray text = f.encodeText(row.value(c).toString());
                // The limit is compared with the encoded size. packRow() makes no such test: it
                // goes by whether the column has a pointer here.
                if (text.size() <= m_memoInlineLimit)
                    continue;
                Q_ASSERT(text.size() + f.rowCountOffset + 4 <= f.pageSize);
                if (!longBuilder.fits(int(text.size()))) {
                    longPages.append(longBuilder.page(LongValueOwner));
                    longBuilder = PageBuilder(f);
                }
                // The page still being filled will get index longPages.size(), so a full page has
                // to be appended before this line. Row 3 of the second page gives 0x103; once the
                // first long-value page is known to be page 5, the pointer becomes 0x603.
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
    // Every call rebuilds pagesOf from scratch, so the last call must be the one with the final
    // page numbers: the usage maps are made from what it leaves behind.
    auto dataPages = [&](int firstData, int firstLong) {
        QList<QByteArray> pages;
        pagesOf = QList<QList<int>>(all.size());
        for (int t = 0; t < all.size(); ++t) {
            const quint32 owner = quint32(CatalogTdefPage + t);
            PageBuilder builder(f);
            for (int r = 0; r < all[t].rows.size(); ++r) {
                // A copy, since the slots must stay relative to the first long-value page for a
                // second run.
                QHash<int, quint32> pointers = longSlots[t][r];
                for (quint32 &slot : pointers)
                    slot += quint32(firstLong) << 8;
                const QByteArray row = packRow(f, all[t], all[t].rows[r], pointers);
                if (!builder.fits(int(row.size()))) {
                    pagesOf[t].append(firstData + int(pages.size()));
                    pages.append(builder.page(owner));
                    builder = PageBuilder(f);
                }
                builder.add(row);
            }
            // A table without rows gets no data page, and its usage map stays empty.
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
        // This first run only counts the data pages, because the long-value pages start behind
        // them. The second run then has the right pointers.
        const qsizetype count = dataPages(firstFree, 0).size();
        data = dataPages(firstFree, firstFree + int(count));
    } else {
        data = dataPages(firstFree + int(longPages.size()), firstFree);
    }

    // Each table's map of its pages and map of pages with free space, as rows of page 1.
    PageBuilder maps(f);
    QList<QByteArray> tdefs;
    for (int t = 0; t < all.size(); ++t) {
        const int used = maps.add(usageMap(pagesOf[t]));
        const int free = maps.add(usageMap(pagesOf[t]));
        // A map pointer has the page number above the low byte and the row number in it. Only the
        // catalog, at index 0, is marked as a system table.
        tdefs.append(tdefPage(f, all[t], t == 0, quint32(MapPage << 8 | used),
                              quint32(MapPage << 8 | free)));
    }

    // The header is page 0, the maps are page 1 and the definitions start at page 2, matching
    // MapPage and CatalogTdefPage.
    QByteArray file = f.headerPage() + maps.page(0);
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
