#pragma once

#include "DrawRows.h"
#include "PositionPair.h"

#include <QStringView>
#include <bitset>
#include <memory>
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

// A vector of words that leaves new words unset: the builds write every word they make room for,
// and clearing 12 MB first costs as much as a third of the build.
template <typename T> struct UnsetAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UnsetAllocator<U>;
    };
    template <typename U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename V> void construct(U *p, V &&v)
    {
        ::new (static_cast<void *>(p)) U(std::forward<V>(v));
    }
};
using HitWords = std::vector<quint64, UnsetAllocator<quint64>>;

// The two-code of a draw that has no digit at one of the two positions: in no file.
constexpr quint8 NoCode = 100;

// For each draw, its two-code at the pair (0 to 99), or NoCode.
std::vector<quint8> twoCodes(const DrawRows &draws, PositionPair pair);

// For each two-code, the draws that have it, as bits (draw i, oldest first, is bit i % 64 of
// word i / 64). A file's hits are then the OR of its codes' rows, 64 draws a word; a file of
// more than half the codes takes the complement of the others', so at most 51 rows are read.
// The rows are stored chunk by chunk (eight words of every code side by side), so what one chunk
// of hits reads lies in 6.5 kB. Read-only once built: any number of threads may ask it at once.
class CodeIndex
{
public:
    explicit CodeIndex(const std::vector<quint8> &codes);

    qint32 draws() const { return m_draws; }
    qsizetype words() const { return m_words; }
    // The words a hit buffer needs: words() rounded up to whole chunks.
    qsizetype bufferWords() const { return m_stride; }
    // Writes the hit bits of each file to its buffer of bufferWords() words; bits past the last
    // draw are 0.
    void hits(std::span<const CodeSet> files, std::span<quint64 *const> out) const;

private:
    static constexpr qsizetype Chunk = 8; // words ORed in registers at a time
    static constexpr qsizetype ChunkRows = (NoCode + 1) * Chunk;

    struct RowList
    {
        qsizetype offsets[NoCode + 1]; // of each code's words within a chunk
        int count = 0;
        bool complement = false;
    };
    RowList rowsOf(const CodeSet &file) const;

    qint32 m_draws = 0;
    qsizetype m_words = 0;
    qsizetype m_stride = 0;      // words() rounded up to whole chunks
    std::vector<quint64> m_rows; // m_stride / Chunk chunks of ChunkRows words
};
