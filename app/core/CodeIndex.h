#pragma once

#include "app/core/PositionPair.h"
#include "storage/DrawRows.h"

#include <QStringView>
#include <array>
#include <bitset>
#include <span>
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

// The two-code of a draw text's five characters at the pair, or NoCode.
inline quint8 twoCode(const std::array<char, 5> &digits, PositionPair pair)
{
    const unsigned a = unsigned(digits[size_t(pair.first - 1)] - '0');
    const unsigned b = unsigned(digits[size_t(pair.second - 1)] - '0');
    return a < 10 && b < 10 ? quint8(a * 10 + b) : NoCode;
}

// For each draw, its two-code at the pair (0 to 99), or NoCode.
std::vector<quint8> twoCodes(const DrawRows &draws, PositionPair pair);

// For each two-code, which draws of one block of the window have it, as bits: draw i of the window
// (oldest first) is bit i % 64 of word i / 64. A file's hits are the OR of its codes' rows, 64
// draws a word; a file of more than half the codes takes the complement of the other codes', so
// at most 51 rows are read. The rows are kept chunk by chunk, eight words of every code side by
// side, so what one chunk of hits reads lies in 6.5 kB and stays in L1 for a whole group of files.
class CodeIndex
{
public:
    static constexpr qsizetype Chunk = 8;        // words ORed in registers at a time
    static constexpr qsizetype BlockWords = 256; // a block's index, 200 kB, stays in L2

    // Which code rows make up a file's hits.
    struct RowList
    {
        std::array<qsizetype, NoCode + 1> offsets; // of the code's words within a chunk
        int count = 0;
        bool complement = false;
    };
    static RowList rowsOf(const CodeSet &file);

    // Indexes the draws of block `block`: words block * BlockWords onwards.
    void fill(const std::vector<quint8> &codes, qsizetype block);
    // The words of the filled block that hold draws.
    qsizetype words() const { return m_words; }
    // Writes the block's hit words of each file to its out pointer: words() rounded up to whole
    // chunks, bits past the window's last draw 0.
    void hits(std::span<const RowList> files, std::span<quint64 *const> out) const;

private:
    static constexpr qsizetype ChunkRows = (NoCode + 1) * Chunk;

    qsizetype m_words = 0;
    qsizetype m_draws = 0;       // in the block
    std::vector<quint64> m_rows; // the block's chunks, ChunkRows words each
};
