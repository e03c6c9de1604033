#include "TableWriter.h"

#include <QIODevice>
#include <cstring>

std::optional<TableWriter::Format> TableWriter::formatNamed(QStringView name)
{
    if (name == u"tsv")
        return Format::Tsv;
    if (name == u"csv")
        return Format::Csv;
    return std::nullopt;
}

TableWriter::TableWriter(QIODevice &out, Format format)
    : m_out(out), m_format(format), m_buffer(new char[Capacity])
{
    // The byte-order mark tells a spreadsheet the text is UTF-8, so the Chinese stays intact.
    if (m_format == Format::Csv)
        put("\xEF\xBB\xBF");
}

TableWriter::~TableWriter()
{
    flush();
}

void TableWriter::put(QByteArrayView bytes)
{
    if (m_used + bytes.size() > Capacity)
        flush();
    if (bytes.size() > Capacity) {
        m_ok = m_ok && m_out.write(bytes.data(), bytes.size()) == bytes.size();
        return;
    }
    std::memcpy(m_buffer.get() + m_used, bytes.data(), size_t(bytes.size()));
    m_used += bytes.size();
}

void TableWriter::text(QStringView cell)
{
    utf8(cell.toUtf8());
}

void TableWriter::utf8(QByteArrayView cell)
{
    separate();
    const bool quoted = m_format == Format::Csv && (cell.contains(',') || cell.contains('"') ||
                                                    cell.contains('\r') || cell.contains('\n'));
    if (!quoted) {
        put(cell);
        return;
    }
    put('"');
    for (char c : cell) {
        if (c == '"')
            put('"');
        put(c);
    }
    put('"');
}

void TableWriter::number(qint64 n)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *p = end;
    quint64 v = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (n < 0)
        *--p = '-';
    plain(QByteArrayView(p, end - p));
}

void TableWriter::endRow()
{
    if (m_format == Format::Csv)
        put('\r');
    put('\n');
    m_cells = 0;
}

bool TableWriter::flush()
{
    if (m_used > 0)
        m_ok = m_ok && m_out.write(m_buffer.get(), m_used) == m_used;
    m_used = 0;
    return m_ok;
}

QString TableWriter::failedMessage()
{
    return QStringLiteral("无法写出结果。");
}
