/*
 * Derives running omissions from the hit bits: a single cell by searching back for the previous
 * hit, a whole column by counting forward.
 */
#include "app/core/OmissionColumn.h"

#include <algorithm>
#include <bit>

qint32 OmissionColumn::omission(qsizetype draw) const
{
    const quint64 *words = hits.get();
    qsizetype w = draw >> 6;
    // The hits at or before the draw, within its own word first.
    quint64 bits = words[w] & (~quint64(0) >> (63 - (draw & 63)));
    while (bits == 0 && w > 0)
        bits = words[--w];
    // No hit up to this draw: every draw from 0 on is a miss.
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

bool OmissionColumn::operator==(const OmissionColumn &other) const
{
    // Rounds up to whole words, 2 for 70 draws. Comparing whole words works because bits past the
    // last draw are 0; columns sharing their words skip the comparison.
    const qsizetype words = (qsizetype(drawCount()) + 63) / 64;
    return fileId == other.fileId && header == other.header && stats == other.stats &&
           (hits == other.hits || std::equal(hits.get(), hits.get() + words, other.hits.get()));
}
