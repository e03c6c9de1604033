#include "app/core/FileColumns.h"

#include "app/core/Cores.h"

#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Files go to the cores in groups; each group walks the window block by block.
constexpr qsizetype GroupSize = 64;

qsizetype wordsOf(const std::vector<quint8> &codes)
{
    return (qsizetype(codes.size()) + 63) / 64;
}

qsizetype blocksOf(const std::vector<quint8> &codes)
{
    return (wordsOf(codes) + CodeIndex::BlockWords - 1) / CodeIndex::BlockWords;
}

// Hands each group of files, with their row lists, to `build` on the cores.
void eachGroup(const std::vector<quint8> &codes, const std::vector<CodeSet> &files,
               const std::function<void(size_t, std::span<const CodeIndex::RowList>)> &build)
{
    const qsizetype groups = (qsizetype(files.size()) + GroupSize - 1) / GroupSize;
    // About one word operation per code row read, some 50 a file and word.
    const qint64 cost = qint64(wordsOf(codes)) * 64 * qint64(files.size());
    forEachOnCores(groups, cost, [&](qsizetype g) {
        const size_t first = size_t(g * GroupSize);
        std::vector<CodeIndex::RowList> lists;
        for (size_t k = first; k < std::min(files.size(), first + size_t(GroupSize)); ++k)
            lists.push_back(CodeIndex::rowsOf(files[k]));
        build(first, lists);
    });
}

// How often each two-code came up in the window.
using CodeCounts = std::array<qint32, NoCode + 1>;
CodeCounts countCodes(const std::vector<quint8> &codes)
{
    CodeCounts counts{};
    for (quint8 c : codes)
        ++counts[std::min<size_t>(c, NoCode)];
    return counts;
}

qint32 hitsOf(const CodeSet &file, const CodeCounts &counts)
{
    qint32 hits = 0;
    for (int c = 0; c < NoCode; ++c)
        hits += file.contains(c) ? counts[size_t(c)] : 0;
    return hits;
}

// Walks the window block by block for one group of files, putting file j's hit words of block b
// where `target(j, b)` says, and gives the group's figures.
std::vector<FileStatistics> walkGroup(const std::vector<quint8> &codes, const CodeCounts &counts,
                                      const std::vector<CodeSet> &files, size_t first,
                                      std::span<const CodeIndex::RowList> lists,
                                      const std::function<quint64 *(size_t, qsizetype)> &target)
{
    thread_local CodeIndex index; // 200 kB a core, kept from build to build
    std::vector<StatisticsCounter> counters;
    for (size_t j = 0; j < lists.size(); ++j) {
        const CodeSet &file = files[first + j];
        counters.emplace_back(qint32(codes.size()), qint32(file.count()), hitsOf(file, counts));
    }
    std::vector<quint64 *> out(lists.size());
    for (qsizetype b = 0; b < blocksOf(codes); ++b) {
        index.fill(codes, b);
        for (size_t j = 0; j < lists.size(); ++j)
            out[j] = target(j, b);
        index.hits(lists, out);
        for (size_t j = 0; j < lists.size(); ++j)
            counters[j].add(out[j], index.words());
    }
    std::vector<FileStatistics> figures;
    for (const StatisticsCounter &c : counters)
        figures.push_back(c.result());
    return figures;
}

} // namespace

// On Linux a large allocation asks for huge pages: a build of 400,000 draws and 1,000 files touches
// 50 MB at once, and faulting that in 4 kB pages costs more than the build.
std::shared_ptr<quint64[]> allocateHitWords(qsizetype words)
{
    const size_t count = size_t(std::max<qsizetype>(words, 1));
#if defined(__linux__)
    constexpr size_t Huge = size_t(2) << 20;
    const size_t bytes = count * sizeof(quint64);
    if (bytes >= Huge) {
        const size_t rounded = (bytes + Huge - 1) / Huge * Huge;
        auto *p = static_cast<quint64 *>(std::aligned_alloc(Huge, rounded));
        if (!p)
            throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE);
        return std::shared_ptr<quint64[]>(p, [](quint64 *q) { std::free(q); });
    }
#endif
    return std::shared_ptr<quint64[]>(new quint64[count]);
}

std::vector<OmissionColumn> buildColumns(const std::vector<quint8> &codes,
                                         const std::vector<CodeSet> &files,
                                         std::shared_ptr<quint64[]> *block)
{
    // Each column's words, rounded up to whole chunks, one after the other.
    const qsizetype stride =
        (wordsOf(codes) + CodeIndex::Chunk - 1) / CodeIndex::Chunk * CodeIndex::Chunk;
    const std::shared_ptr<quint64[]> words = allocateHitWords(stride * qsizetype(files.size()));
    auto start = [&](size_t k) { return words.get() + qsizetype(k) * stride; };
    const CodeCounts counts = countCodes(codes);
    std::vector<OmissionColumn> columns(files.size());
    eachGroup(codes, files, [&](size_t first, std::span<const CodeIndex::RowList> lists) {
        const std::vector<FileStatistics> figures =
            walkGroup(codes, counts, files, first, lists, [&](size_t j, qsizetype b) {
                return start(first + j) + b * CodeIndex::BlockWords;
            });
        for (size_t j = 0; j < lists.size(); ++j) {
            columns[first + j].stats = figures[j];
            columns[first + j].hits = std::shared_ptr<const quint64>(words, start(first + j));
        }
    });
    if (block)
        *block = words;
    return columns;
}

std::vector<FileStatistics> buildStatistics(const std::vector<quint8> &codes,
                                            const std::vector<CodeSet> &files)
{
    std::vector<FileStatistics> figures(files.size());
    const CodeCounts counts = countCodes(codes);
    eachGroup(codes, files, [&](size_t first, std::span<const CodeIndex::RowList> lists) {
        thread_local std::vector<quint64> scratch; // a block of words a file of the group
        scratch.resize(size_t(GroupSize * CodeIndex::BlockWords));
        const std::vector<FileStatistics> group =
            walkGroup(codes, counts, files, first, lists, [&](size_t j, qsizetype) {
                return scratch.data() + j * size_t(CodeIndex::BlockWords);
            });
        std::copy(group.begin(), group.end(), figures.begin() + qsizetype(first));
    });
    return figures;
}
