#pragma once

#include "support/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstring>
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
    // A short cell known to need no quoting, such as "中". The report writes hundreds of millions
    // of these and of numbers, so both stay inline and check the room left once.
    void plain(QByteArrayView cell)
    {
        if (cell.size() >= Slack) {
            utf8(cell);
            return;
        }
        makeRoom();
        separate();
        if (cell.isEmpty()) // an empty view may hold no pointer at all
            return;
        std::memcpy(m_buffer.get() + m_used, cell.data(), size_t(cell.size()));
        m_used += cell.size();
    }
    void number(qint64 n)
    {
        makeRoom();
        separate();
        char *p = m_buffer.get() + m_used;
        if (n < 0)
            *p++ = '-';
        m_used = decimal(p, n < 0 ? 0 - quint64(n) : quint64(n)) - m_buffer.get();
    }
    // Writes v in decimal at p; gives the end.
    static char *decimal(char *p, quint64 v)
    {
        char digits[20];
        int k = 0;
        do {
            digits[k++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (k > 0)
            *p++ = digits[--k];
        return p;
    }
    // For the loops that write hundreds of millions of plain cells: room for `bytes` bytes
    // written straight into the buffer, separators included, then written() with the end and the
    // number of cells.
    char *claim(qsizetype bytes);
    void written(char *end, qsizetype cells)
    {
        m_used = end - m_buffer.get();
        m_cells += cells;
    }
    char separator() const { return m_format == Format::Csv ? ',' : '\t'; }
    void endRow();
    // Hands what is buffered to the device; false once the device has refused anything.
    bool flush();
    static QString failedMessage();
    // Hands over the rest; fails with failedMessage() once the device has refused anything.
    Status finish();

private:
    static constexpr qsizetype Capacity = 1 << 16; // handed over when this much is buffered
    static constexpr qsizetype Slack = 32;         // room for a separator and a short cell

    void makeRoom()
    {
        if (m_used >= Capacity)
            flush();
    }
    void separate()
    {
        if (m_cells++ > 0)
            m_buffer[m_used++] = m_format == Format::Csv ? ',' : '\t';
    }
    void put(QByteArrayView bytes);

    QIODevice &m_out;
    Format m_format;
    qsizetype m_capacity = 1 << 16;   // handed over when this much is buffered
    std::unique_ptr<char[]> m_buffer; // m_capacity + Slack bytes
    qsizetype m_used = 0;
    qsizetype m_cells = 0; // in the row being written
    bool m_ok = true;
};
