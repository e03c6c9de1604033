#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Writes a small Jet database file: the header page, a page of usage maps, the catalog
// table MSysObjects and the given tables with their rows. Enough for a reader to list the
// tables and read every row; no indexes, no properties. Jet 4 by default; Jet 3 rows must
// stay under 256 bytes.
class JetWriter
{
public:
    enum class Version { Jet3, Jet4 };
    enum class Type : quint8 {
        Byte = 0x02,
        Int = 0x03,
        Long = 0x04,
        Text = 0x0a,
        Ole = 0x0b,
        Memo = 0x0c
    };

    struct Column
    {
        QString name;
        Type type = Type::Text;
        int textChars = 50; // width of a Text column in characters
        bool autoNumber = false;
    };

    // A null QVariant is a NULL value; integer columns take numbers, text columns QString.
    using Row = QList<QVariant>;

    struct Table
    {
        QString name;
        QList<Column> columns;
        QList<Row> rows;
        // Row count written into the table definition; -1 writes the real count.
        qint64 headerRowCount = -1;
    };

    explicit JetWriter(Version version = Version::Jet4) : m_version(version) {}

    // Memo texts longer than this many bytes (as stored) go to a long-value page of their own.
    void setMemoInlineLimit(int bytes) { m_memoInlineLimit = bytes; }
    // Puts the long-value pages after the data pages instead of before them.
    void setLongValuesLast(bool last) { m_longValuesLast = last; }
    void addTable(const Table &table) { m_tables.append(table); }

    QByteArray build() const;
    bool write(const QString &path) const;

private:
    Version m_version;
    QList<Table> m_tables;
    int m_memoInlineLimit = 200;
    bool m_longValuesLast = false;
};
