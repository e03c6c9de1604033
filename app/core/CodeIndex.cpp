#include "CodeIndex.h"

#include <algorithm>

CodeSet CodeSet::fromText(QStringView text)
{
    CodeSet set;
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; };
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

CodeIndex::CodeIndex(const std::vector<quint8> &codes)
    : m_draws(qint32(codes.size())), m_words((qsizetype(codes.size()) + 63) / 64),
      m_stride((m_words + Chunk - 1) / Chunk * Chunk), m_rows(size_t((NoCode + 1) * m_stride), 0)
{
    for (size_t i = 0; i < codes.size(); ++i) {
        const size_t code = std::min<size_t>(codes[i], NoCode);
        m_rows[code * size_t(m_stride) + (i >> 6)] |= quint64(1) << (i & 63);
    }
}

void CodeIndex::hits(const CodeSet &file, quint64 *out) const
{
    const bool complement = file.count() > NoCode / 2;
    const quint64 *rows[NoCode + 1];
    int n = 0;
    for (int code = 0; code <= NoCode; ++code) {
        if (file.contains(code) != complement)
            rows[n++] = m_rows.data() + code * m_stride;
    }
    const quint64 flip = complement ? ~quint64(0) : 0;
    for (qsizetype w0 = 0; w0 < m_words; w0 += Chunk) {
        quint64 acc[Chunk] = {};
        for (int r = 0; r < n; ++r) {
            const quint64 *row = rows[r] + w0;
            for (qsizetype j = 0; j < Chunk; ++j)
                acc[j] |= row[j];
        }
        const qsizetype len = std::min(Chunk, m_words - w0);
        for (qsizetype j = 0; j < len; ++j)
            out[w0 + j] = acc[j] ^ flip;
    }
    if (m_draws % 64 != 0)
        out[m_words - 1] &= (quint64(1) << (m_draws % 64)) - 1;
}
