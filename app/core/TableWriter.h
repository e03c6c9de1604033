#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

class QIODevice;

// Rows of cells for the command line, written through a buffer of its own: tab-separated lines
// ending in LF, the report's own form, or CSV for spreadsheets, UTF-8 with a byte-order mark and
// CR LF line ends, a cell quoted when it holds a comma, a quote or a line break.
class TableWriter
{
public:
    enum class Format { Tsv, Csv };
    // "tsv" or "csv".
    static std::optional<Format> formatNamed(QStringView name);

    TableWriter(QIODevice &out, Format format);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    void text(QStringView cell);
    void utf8(QByteArrayView cell);
    // A cell known to need no quoting, such as a number or "中".
    void plain(QByteArrayView cell)
    {
        separate();
        put(cell);
    }
    void number(qint64 n);
    void endRow();
    // Hands what is buffered to the device; false once the device has refused anything.
    bool flush();
    static QString failedMessage();

private:
    static constexpr qsizetype Capacity = 1 << 16;

    void separate()
    {
        if (m_cells++ > 0)
            put(m_format == Format::Csv ? ',' : '\t');
    }
    void put(char c)
    {
        if (m_used == Capacity)
            flush();
        m_buffer[m_used++] = c;
    }
    void put(QByteArrayView bytes);

    QIODevice &m_out;
    Format m_format;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
    qsizetype m_cells = 0; // in the row being written
    bool m_ok = true;
};
