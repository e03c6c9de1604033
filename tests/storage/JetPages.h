#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The page-level pieces of a Jet file, for both versions: Jet 3 (2 KB pages, texts in the
// machine's code page) and Jet 4 (4 KB pages, UCS-2 texts).
struct JetFormat
{
    bool jet4;
    int pageSize;
    int rowCountOffset; // data page: the row count, then the row offsets
    int countWidth;     // bytes of the counts and offsets inside a row, and of a name length
    // Table definition page.
    int numRows, autoNumber, tableType, numVarCols, numCols, usedMap, freeMap, columnsStart;
    // One column entry of a table definition.
    int columnEntry, colNum, colVarNum, colRowNum, colSortOrder, colFlags, colFixedOffset,
        colLength;

    static const JetFormat &version3();
    static const JetFormat &version4();

    // A text as the version stores it: GBK for Jet 3; for Jet 4 compressed Unicode when
    // that is shorter, else UCS-2.
    QByteArray encodeText(const QString &text) const;
    QByteArray headerPage() const;
};

void put16(QByteArray &b, int at, quint32 v);
void put32(QByteArray &b, int at, quint32 v);
QByteArray le16(quint32 v);
QByteArray le32(quint32 v);

// One data page: rows go from the end of the page towards the header; the offset table
// follows the row count.
class PageBuilder
{
public:
    explicit PageBuilder(const JetFormat &format) : m_format(&format) {}

    bool fits(int rowSize) const;
    int add(const QByteArray &row);
    bool isEmpty() const { return m_rows.isEmpty(); }
    QByteArray page(quint32 owner) const;

private:
    const JetFormat *m_format;
    QList<QByteArray> m_rows;
    int m_used = 0;
};
