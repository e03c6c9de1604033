#pragma once

#include "Draw.h"
#include "PositionPair.h"

#include <QList>
#include <QStringView>
#include <bitset>
#include <vector>

// The two-digit codes a stored number text contains as substrings: every pair of adjacent
// digits. With blank-separated units that is exactly the file's codes, and a hit is one lookup.
class CodeSet
{
public:
    static CodeSet fromText(QStringView text);
    bool contains(int code) const { return code >= 0 && code < 100 && m_bits.test(size_t(code)); }
    size_t count() const { return m_bits.count(); }

private:
    std::bitset<100> m_bits;
};

// For each draw, its two-code at the pair (0 to 99), or -1 when a digit is missing there.
std::vector<qint16> twoCodes(const QList<Draw> &draws, PositionPair pair);

// One number-file column of the grid: per draw, 0 for a hit or the running omission, and the
// largest omission (a run still going on at the newest draw included).
struct OmissionColumn
{
    int fileId = 0; // the number file the column shows: what markers and deletion follow
    QString header;
    std::vector<qint32> cells;
    qint32 largest = 0;

    static OmissionColumn compute(const std::vector<qint16> &codes, const CodeSet &file);
};
