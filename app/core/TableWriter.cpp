/*
 * Collects rows of cells in a buffer and hands them to the device in large pieces. Cells come in
 * through the checked writers or straight into the buffer with claim() and written(), and endRow()
 * closes a row. A refused write is remembered and reported by flush() and finish().
 */
#include "app/core/TableWriter.h"

#include <QIODevice>

std::optional<TableWriter::Format> TableWriter::formatNamed(QStringView name)
{
    if (name == u"tsv")
        return Format::Tsv;
    if (name == u"csv")
        return Format::Csv;
    return std::nullopt;
}

// m_capacity must stay declared before m_buffer, whose size is computed from it during
// initialisation.
TableWriter::TableWriter(QIODevice &out, Format format)
    : m_out(out), m_format(format), m_buffer(new char[size_t(m_capacity + Slack)])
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
    while (!bytes.isEmpty()) {
        // Leaves more than Slack bytes free, so each pass copies something and a long cell goes
        // through in pieces.
        makeRoom();
        const qsizetype n = std::min(bytes.size(), m_capacity + Slack - m_used);
        std::memcpy(m_buffer.get() + m_used, bytes.data(), size_t(n));
        m_used += n;
        bytes = bytes.sliced(n);
    }
}

char *TableWriter::claim(qsizetype bytes)
{
    // Flushing comes first because growing replaces the buffer without copying it; a request too
    // large for the buffer has always passed this test as well.
    if (m_used + bytes > m_capacity + Slack)
        flush();
    if (bytes > m_capacity + Slack) {
        m_capacity = bytes;
        m_buffer.reset(new char[size_t(m_capacity + Slack)]);
    }
    return m_buffer.get() + m_used;
}

void TableWriter::text(QStringView cell)
{
    utf8(cell.toUtf8());
}

void TableWriter::utf8(QByteArrayView cell)
{
    makeRoom();
    separate();
    const bool quoted = m_format == Format::Csv && (cell.contains(',') || cell.contains('"') ||
                                                    cell.contains('\r') || cell.contains('\n'));
    if (!quoted) {
        put(cell);
        return;
    }
    put("\"");
    for (qsizetype from = 0; from < cell.size();) {
        // Each quote inside is written twice.
        const qsizetype quote = cell.indexOf('"', from);
        // The piece includes the quote found, and one more follows it: a"b is written as "a""b".
        const qsizetype end = quote < 0 ? cell.size() : quote + 1;
        put(cell.sliced(from, end - from));
        if (quote >= 0)
            put("\"");
        from = end;
    }
    put("\"");
}

void TableWriter::endRow()
{
    makeRoom();
    if (m_format == Format::Csv)
        m_buffer[m_used++] = '\r';
    m_buffer[m_used++] = '\n';
    m_cells = 0;
}

bool TableWriter::flush()
{
    // After a refusal nothing more is written, yet the buffer is still emptied so that callers can
    // carry on.
    if (m_used > 0)
        m_ok = m_ok && m_out.write(m_buffer.get(), m_used) == m_used;
    m_used = 0;
    return m_ok;
}

QString TableWriter::failedMessage()
{
    return QStringLiteral("无法写出结果。");
}

Status TableWriter::finish()
{
    return flush() ? success() : Status::failure(failedMessage());
}
