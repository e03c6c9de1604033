/*
 * Finds which draws a number file hits by combining bit rows instead of comparing codes draw by
 * draw. twoCodes reduces the draws to one byte each, fill spreads one block of them into a bit row
 * per code, and rowsOf works out which rows a file needs. hits then ORs those rows and writes the
 * result words. fill must come before hits, and the next fill replaces the block, while row lists
 * do not depend on the block and can be reused.
 */
#include "app/core/CodeIndex.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

CodeSet CodeSet::fromText(QStringView text)
{
    CodeSet set;
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; };
    // Pairs overlap, so a run of three digits such as "123" yields both 12 and 23.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const int a = digit(text[i]);
        const int b = digit(text[i + 1]);
        if (a >= 0 && b >= 0)
            set.m_bits.set(size_t(a * 10 + b));
    }
    return set;
}

std::vector<quint8> twoCodes(const DrawRows &draws, PositionPair pair)
{
    std::vector<quint8> codes(size_t(draws.size()));
    for (qsizetype i = 0; i < draws.size(); ++i) {
        const int a = draws.digit(i, pair.first);
        const int b = draws.digit(i, pair.second);
        codes[size_t(i)] = a < 0 || b < 0 ? NoCode : quint8(a * 10 + b);
    }
    return codes;
}

// The block must start within codes, because end - first is computed unsigned.
void CodeIndex::fill(const std::vector<quint8> &codes, qsizetype block)
{
    const size_t first = size_t(block * BlockWords * 64);
    const size_t end = std::min(codes.size(), first + size_t(BlockWords * 64));
    m_draws = qsizetype(end - first);
    m_words = (m_draws + 63) / 64;
    // Storage is rounded up to whole chunks, since hits reads eight words at a time; the padding
    // words stay 0.
    m_rows.assign(size_t((m_words + Chunk - 1) / Chunk * ChunkRows), 0);
    for (size_t i = first; i < end; ++i) {
        const size_t code = std::min<size_t>(codes[i], NoCode);
        const size_t word = (i - first) >> 6;
        // Draw 600 of a block with code 37 goes to word 9, which is word 1 of chunk 1: index 808 +
        // 37 * 8 + 1 = 1105, bit 24. Using i rather than i - first for the bit works because a
        // block starts at a multiple of 64.
        m_rows[(word / Chunk) * ChunkRows + code * Chunk + word % Chunk] |= quint64(1) << (i & 63);
    }
}

namespace {

// acc |= row over one chunk of eight words, in four 128-bit registers where the machine has them
// (written out: an array of them would live in memory).
struct ChunkOr
{
#if defined(__SSE2__) || defined(_M_X64)
    __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0;
    void add(const quint64 *row)
    {
        const auto *p = reinterpret_cast<const __m128i *>(row);
        a0 = _mm_or_si128(a0, _mm_loadu_si128(p));
        a1 = _mm_or_si128(a1, _mm_loadu_si128(p + 1));
        a2 = _mm_or_si128(a2, _mm_loadu_si128(p + 2));
        a3 = _mm_or_si128(a3, _mm_loadu_si128(p + 3));
    }
    void store(quint64 *out, quint64 flip) const
    {
        // Flipping with all ones gives the complement, and with 0 leaves the bits as they are.
        const __m128i f = _mm_set1_epi64x(qint64(flip));
        auto *p = reinterpret_cast<__m128i *>(out);
        _mm_storeu_si128(p, _mm_xor_si128(a0, f));
        _mm_storeu_si128(p + 1, _mm_xor_si128(a1, f));
        _mm_storeu_si128(p + 2, _mm_xor_si128(a2, f));
        _mm_storeu_si128(p + 3, _mm_xor_si128(a3, f));
    }
#else
    quint64 a[8] = {};
    void add(const quint64 *row)
    {
        for (int k = 0; k < 8; ++k)
            a[k] |= row[k];
    }
    void store(quint64 *out, quint64 flip) const
    {
        for (int k = 0; k < 8; ++k)
            out[k] = a[k] ^ flip;
    }
#endif
};

} // namespace

CodeIndex::RowList CodeIndex::rowsOf(const CodeSet &file)
{
    RowList list;
    list.complement = file.count() > NoCode / 2;
    for (int code = 0; code <= NoCode; ++code) {
        // NoCode is in no file, so a complement list includes its row; after the flip, draws
        // without a code come out as 0 instead of as hits. A file of 70 codes thus reads 30 + 1
        // rows.
        if (file.contains(code) != list.complement)
            list.offsets[size_t(list.count++)] = code * Chunk;
    }
    return list;
}

void CodeIndex::hits(std::span<const RowList> files, std::span<quint64 *const> out) const
{
    // Chunk by chunk over all the files: the 6.5 kB a chunk reads stay in L1 for every file.
    for (qsizetype w0 = 0; w0 < m_words; w0 += Chunk) {
        const quint64 *chunk = m_rows.data() + (w0 / Chunk) * ChunkRows;
        for (size_t k = 0; k < files.size(); ++k) {
            const RowList &list = files[k];
            ChunkOr acc;
            for (int r = 0; r < list.count; ++r)
                acc.add(chunk + list.offsets[size_t(r)]);
            acc.store(out[k] + w0, list.complement ? ~quint64(0) : 0);
        }
    }
    // Bits past the last draw are 0, whatever the complement made of them.
    const qsizetype end = (m_words + Chunk - 1) / Chunk * Chunk;
    for (quint64 *o : out) {
        std::fill(o + m_words, o + end, 0);
        // With 100 draws the second word keeps its low 36 bits. A full last word is skipped
        // because its mask would come out as 0, and the test also keeps an empty block from
        // touching o[-1].
        if (m_draws % 64 != 0)
            o[m_words - 1] &= (quint64(1) << (m_draws % 64)) - 1;
    }
}
