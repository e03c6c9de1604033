#include "OmissionColumn.h"

#include <bit>

qint32 OmissionColumn::omission(qsizetype draw) const
{
    qsizetype w = draw >> 6;
    // The hits at or before the draw, within its own word first.
    quint64 bits = hits[size_t(w)] & (~quint64(0) >> (63 - (draw & 63)));
    while (bits == 0 && w > 0)
        bits = hits[size_t(--w)];
    if (bits == 0)
        return qint32(draw + 1);
    const qsizetype previousHit = w * 64 + 63 - std::countl_zero(bits);
    return qint32(draw - previousHit);
}

std::vector<qint32> OmissionColumn::omissions() const
{
    std::vector<qint32> cells(static_cast<size_t>(drawCount()));
    qint32 running = 0;
    for (qsizetype i = 0; i < drawCount(); ++i) {
        running = isHit(i) ? 0 : running + 1;
        cells[size_t(i)] = running;
    }
    return cells;
}

OmissionColumn OmissionColumn::compute(const CodeIndex &index, const CodeSet &file)
{
    OmissionColumn column;
    column.hits.resize(size_t(index.bufferWords()));
    quint64 *const out = column.hits.data();
    index.hits({&file, 1}, {&out, 1});
    column.stats = FileStatistics::measure(out, index.draws(), qint32(file.count()));
    return column;
}
