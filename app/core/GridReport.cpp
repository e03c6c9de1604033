#include "app/core/GridReport.h"

#include "app/core/CodeIndex.h"
#include "app/core/GridBuilder.h"
#include "storage/DrawReader.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

QString gridReport(const OmissionGrid &grid)
{
    QString out;
    QStringList cells;
    for (int row = 0; row <= grid.largestRow(); ++row) {
        cells.clear();
        for (int col = 0; col < grid.columnCount(); ++col)
            cells << grid.cellText(row, col);
        out += cells.join(u'\t');
        out += u'\n';
    }
    return out;
}

void writePeriod(TableWriter &out, const DrawRowView &row)
{
    const bool ascii =
        std::all_of(row.period.begin(), row.period.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        out.utf8(row.period);
    else
        out.text(periodText(row));
}

namespace {

// A file's cell with the separator before it, ready to be copied whole: 中, or an omission below
// CellTable::Size.
struct CellText
{
    char bytes[8];
    qsizetype size;
};

class CellTable
{
public:
    static constexpr qint32 Size = 1000;

    explicit CellTable(char separator)
    {
        for (qint32 v = 0; v <= Size; ++v) {
            CellText &c = m_cells[size_t(v)];
            c.bytes[0] = separator;
            char *end = v == Size ? std::copy_n("\xE4\xB8\xAD", 3, c.bytes + 1) // 中
                                  : TableWriter::decimal(c.bytes + 1, quint64(v));
            c.size = end - c.bytes;
        }
    }
    // The omission's cell, or 中 for a hit; nothing for an omission too long for the table.
    const CellText *cell(qint32 omission, bool hit) const
    {
        if (hit)
            return &m_cells[Size];
        return omission < Size ? &m_cells[size_t(omission)] : nullptr;
    }

private:
    std::array<CellText, Size + 1> m_cells;
};

// The grid's rows for the files, one draw at a time: per file only its running and largest
// omission are kept.
class ReportStream
{
public:
    ReportStream(const QList<NumberFile> &files, PositionPair pair, TableWriter &out)
        : m_out(out), m_pair(pair), m_files(size_t(files.size())), m_inFile((NoCode + 1) * m_files),
          m_running(m_files), m_largest(m_files), m_cells(out.separator())
    {
        for (size_t f = 0; f < m_files; ++f) {
            const CodeSet codes = CodeSet::fromText(files[qsizetype(f)].haoma);
            for (int c = 0; c < NoCode; ++c)
                m_inFile[size_t(c) * m_files + f] = codes.contains(c);
        }
        for (const QString &h : {u"期号"_s, u"万"_s, u"千"_s, u"百"_s, u"十"_s, u"个"_s})
            m_out.text(h);
        for (const NumberFile &file : files)
            m_out.number(file.id);
        m_out.endRow();
    }

    void row(const DrawRowView &row)
    {
        writePeriod(m_out, row);
        const bool digits = std::all_of(row.digits.begin(), row.digits.end(),
                                        [](QByteArrayView d) { return d.size() == 1; });
        for (int p = 1; p <= 5; ++p) {
            if (digits && uchar(row.digits[size_t(p - 1)][0]) < 0x80)
                m_out.utf8(row.digits[size_t(p - 1)]);
            else
                m_out.text(digitText(row, p));
        }
        fileCells(m_inFile.data() + size_t(twoCode(digitsOf(row), m_pair)) * m_files);
        m_out.endRow();
    }

    // The hot loop of the report, one cell a file and draw, in locals and straight into the
    // writer's buffer: a separator and at most ten digits a cell, claimed as twelve bytes so that
    // a cell from the table is copied as its eight bytes whatever its length.
    void fileCells(const quint8 *inFile)
    {
        const size_t files = m_files;
        qint32 *running = m_running.data();
        qint32 *largest = m_largest.data();
        const char separator = m_out.separator();
        char *p = m_out.claim(qsizetype(files) * 12);
        for (size_t f = 0; f < files; ++f) {
            const qint32 hit = inFile[f];
            const qint32 r = (running[f] + 1) & (hit - 1); // a hit clears it
            running[f] = r;
            largest[f] = std::max(largest[f], r);
            if (const CellText *c = m_cells.cell(r, hit)) {
                std::memcpy(p, c->bytes, sizeof c->bytes);
                p += c->size;
            } else {
                *p++ = separator;
                p = TableWriter::decimal(p, quint64(r));
            }
        }
        m_out.written(p, qsizetype(files));
    }

    void largestRow()
    {
        m_out.text(u"最大遗漏");
        for (int p = 1; p <= 5; ++p)
            m_out.plain({});
        for (qint32 v : m_largest)
            m_out.number(v);
        m_out.endRow();
    }

private:
    TableWriter &m_out;
    PositionPair m_pair;
    size_t m_files;
    std::vector<quint8> m_inFile; // code * files + file
    std::vector<qint32> m_running;
    std::vector<qint32> m_largest;
    CellTable m_cells;
};

} // namespace

Status writeReport(const Database &db, const CommandSelection &selection, QIODevice &out,
                   TableWriter::Format format)
{
    if (Status s = db.ensure(); !s)
        return s;
    const auto files = selection.files(db);
    bool anyDraw = false;
    std::optional<TableWriter> writer;
    std::optional<ReportStream> stream;
    // Nothing is written before the first draw shows the window is not empty.
    const Status read = DrawReader(db).eachRecent(selection.draws, [&](const DrawRowView &row) {
        anyDraw = true;
        if (!files)
            return false;
        if (!stream) {
            writer.emplace(out, format);
            stream.emplace(*files, selection.pair, *writer);
        }
        stream->row(row);
        return true;
    });
    if (!read)
        return read;
    if (!anyDraw)
        return GridBuilder::noDraws();
    if (!files)
        return Status::failure(files);
    stream->largestRow();
    return writer->finish();
}
