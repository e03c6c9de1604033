#pragma once

#include "DrawRows.h"
#include "PositionPair.h"

#include <QStringView>
#include <bitset>
#include <vector>

// The two-codes a stored number text contains as substrings: every pair of adjacent digits. With
// blank-separated units that is exactly the file's codes, and a hit is one lookup.
class CodeSet
{
public:
    static CodeSet fromText(QStringView text);
    bool contains(int code) const { return code >= 0 && code < 100 && m_bits.test(size_t(code)); }
    size_t count() const { return m_bits.count(); }

private:
    std::bitset<100> m_bits;
};

// The two-code of a draw that has no digit at one of the two positions: in no file.
constexpr quint8 NoCode = 100;

// For each draw, its two-code at the pair (0 to 99), or NoCode.
std::vector<quint8> twoCodes(const DrawRows &draws, PositionPair pair);

// For each two-code, the draws that have it, as bits (draw i, oldest first, is bit i % 64 of
// word i / 64). A file's hits are then the OR of its codes' rows, 64 draws a word; a file of
// more than half the codes takes the complement of the others', so at most 51 rows are read.
// Read-only once built: any number of threads may ask it at once.
class CodeIndex
{
public:
    explicit CodeIndex(const std::vector<quint8> &codes);

    qint32 draws() const { return m_draws; }
    qsizetype words() const { return m_words; }
    // Writes words() words of the file's hit bits to `out`; bits past the last draw are 0.
    void hits(const CodeSet &file, quint64 *out) const;

private:
    static constexpr qsizetype Chunk = 8; // words ORed in registers at a time: one cache line

    qint32 m_draws = 0;
    qsizetype m_words = 0;
    qsizetype m_stride = 0;      // words() rounded up to whole chunks
    std::vector<quint64> m_rows; // NoCode + 1 rows of m_stride words
};
