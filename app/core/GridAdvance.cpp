/*
 * Moves a grid's window forward by newly stored draws without rebuilding its columns. Base
 * remembers what a grid showed, plan reads the new draws and works out their hit bits and the new
 * figures without changing the old words, and apply then shifts the columns and the draw list.
 * Both go through Move, which joins the kept old bits to the new ones, so the step must be applied
 * to the grid state it was planned from.
 */
#include "app/core/GridAdvance.h"

#include "app/core/CodeIndex.h"
#include "app/core/Cores.h"
#include "app/core/FileColumns.h"
#include "storage/DrawReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

namespace {

qsizetype wordsFor(qsizetype draws)
{
    return (draws + 63) / 64;
}

// 64 bits of `words` from bit `bit` on; 0 past the last word.
quint64 wordAt(const quint64 *words, qsizetype count, qsizetype bit)
{
    const qsizetype q = bit >> 6;
    const int r = int(bit & 63);
    if (q >= count)
        return 0;
    // The next word is joined in only when r is not 0, because shifting a 64-bit value by 64 is
    // undefined.
    quint64 x = words[q] >> r;
    if (r != 0 && q + 1 < count)
        x |= words[q + 1] << (64 - r);
    return x;
}

qint32 hitsIn(const quint64 *words, qsizetype bits)
{
    qint32 n = 0;
    qsizetype w = 0;
    for (; (w + 1) * 64 <= bits; ++w)
        n += std::popcount(words[w]);
    // The partial word is read only when there is one, so a whole number of words never reads past
    // the end.
    if (bits % 64 != 0)
        n += std::popcount(words[w] & ((quint64(1) << (bits % 64)) - 1));
    return n;
}

// One column as a step moves it: the old words without the first `dropped` bits, the added draws'
// bits behind the `kept` bits that stay. Bits past the old window's end are 0, so nothing needs
// masking.
struct Move
{
    const quint64 *old;
    qsizetype oldWords;
    qsizetype dropped;
    qsizetype kept;
    const quint64 *tail;
    qsizetype tailWords;

    quint64 word(qsizetype w) const
    {
        // With 100 kept bits, word 1 starts at bit 64 and t is -36, so the tail's first bits go in
        // from bit 36 up; word 2 has t = 28 and continues from the tail's bit 28. At t of -64 or
        // less the word holds kept bits alone.
        quint64 x = wordAt(old, oldWords, dropped + 64 * w);
        const qsizetype t = 64 * w - kept;
        if (t >= 0)
            x |= wordAt(tail, tailWords, t);
        else if (t > -64)
            x |= wordAt(tail, tailWords, 0) << -t;
        return x;
    }
    // Words from to `to` into out[0] onwards; out may be `old` itself when from is 0, as each word
    // is read from words at or after its own.
    void words(qsizetype from, qsizetype to, quint64 *out) const
    {
        const qsizetype shift = dropped >> 6;
        const int r = int(dropped & 63);
        // Words of kept bits alone whose two old words both exist: one shift each.
        const qsizetype plain = std::clamp(std::min(kept / 64, oldWords - shift - 1), from, to);
        qsizetype w = from;
        if (r == 0) {
            for (; w < plain; ++w)
                out[w - from] = old[shift + w];
        } else {
            for (; w < plain; ++w)
                out[w - from] = old[shift + w] >> r | old[shift + w + 1] << (64 - r);
        }
        // What remains is the word where old and added bits meet, the words after it, and kept
        // words whose second old word does not exist.
        for (; w < to; ++w)
            out[w - from] = word(w);
    }
};

// The figures of the moved column, counted a block of moved words at a time without writing them.
FileStatistics movedFigures(const Move &m, qsizetype draws, const FileStatistics &before)
{
    // 10 hits with 2 in the dropped draws and 1 in the added ones leave 9. The tail can be counted
    // in whole words because its unused bits are 0.
    const qint32 hits = before.hits - hitsIn(m.old, m.dropped) + hitsIn(m.tail, m.tailWords * 64);
    StatisticsCounter counter(qint32(draws), before.codes, hits);
    std::array<quint64, CodeIndex::BlockWords> block;
    const qsizetype words = wordsFor(draws);
    for (qsizetype w = 0; w < words; w += qsizetype(block.size())) {
        const qsizetype n = std::min<qsizetype>(qsizetype(block.size()), words - w);
        m.words(w, w + n, block.data());
        counter.add(block.data(), n);
    }
    return counter.result();
}

// Whether every column lies in the block `block`, each its own stretch of at least `words`: then
// moving one column's words cannot touch another's.
bool apart(const std::vector<OmissionColumn> &columns, const std::shared_ptr<quint64[]> &block,
           qsizetype words)
{
    std::vector<const quint64 *> starts;
    for (const OmissionColumn &c : columns) {
        // Two shared pointers have the same owner when neither orders before the other, even if
        // they point to different places in the allocation.
        if (c.hits.owner_before(block) || block.owner_before(c.hits))
            return false;
        starts.push_back(c.hits.get());
    }
    std::sort(starts.begin(), starts.end());
    for (size_t k = 1; k < starts.size(); ++k) {
        if (starts[k] - starts[k - 1] < words)
            return false;
    }
    return true;
}

// The codes of the range's files in the columns' order (which need not be the files' own), when
// they are still the files the columns show.
std::optional<std::vector<CodeSet>> sameFiles(const QList<NumberFile> &files,
                                              const GridAdvance::Base &base)
{
    // A file added to or gone from the range means the columns no longer match it; the empty
    // result makes plan give no step.
    if (size_t(files.size()) != base.fileIds.size())
        return std::nullopt;
    std::map<int, QString> texts;
    for (const NumberFile &f : files)
        texts[f.id] = f.haoma;
    std::vector<CodeSet> codes;
    for (size_t k = 0; k < base.fileIds.size(); ++k) {
        const auto text = texts.find(base.fileIds[k]);
        if (text == texts.end())
            return std::nullopt;
        codes.push_back(CodeSet::fromText(text->second));
        if (qint32(codes.back().count()) != base.stats[k].codes)
            return std::nullopt;
    }
    return codes;
}

} // namespace

namespace GridAdvance {

Base Base::of(const OmissionGrid &grid, DrawCount count)
{
    Base b;
    for (const OmissionColumn &c : grid.files) {
        b.hits.push_back(c.hits);
        b.fileIds.push_back(c.fileId);
        b.stats.push_back(c.stats);
    }
    b.draws = grid.draws.size();
    b.firstId = grid.draws.isEmpty() ? 0 : grid.draws.id(0);
    b.lastId = grid.draws.isEmpty() ? 0 : grid.draws.id(b.draws - 1);
    b.count = count;
    b.range = grid.range;
    return b;
}

bool Base::sameDraws(const OmissionGrid &grid) const
{
    // Compares only the size and the two end ids, so the cost does not grow with the window.
    return grid.draws.size() == draws &&
           (draws == 0 || (grid.draws.id(0) == firstId && grid.draws.id(draws - 1) == lastId));
}

bool Base::matches(const OmissionGrid &grid) const
{
    if (!sameDraws(grid) || grid.files.size() != hits.size() || grid.range != range)
        return false;
    for (size_t k = 0; k < hits.size(); ++k) {
        const OmissionColumn &c = grid.files[k];
        // The owner check tells the old allocation from a new one at the same address; the pointer
        // check tells apart columns that share one allocation.
        if (c.fileId != fileIds[k] || hits[k].owner_before(c.hits) ||
            c.hits.owner_before(hits[k]) || hits[k].lock().get() != c.hits.get())
            return false;
    }
    return true;
}

// An empty optional means the grid cannot be moved by a step: its words are gone, its files
// changed, or more draws were added than the window holds. A failure means the database could not
// be read.
Result<std::optional<Step>> plan(const Database &db, const Base &base)
{
    using R = Result<std::optional<Step>>;
    // Base holds its words weakly, so they are locked here for the whole plan and cannot be freed
    // while the cores read them.
    std::vector<std::shared_ptr<const quint64>> words;
    for (const auto &h : base.hits) {
        words.push_back(h.lock());
        if (!words.back())
            return R(std::nullopt);
    }
    // One more than the window holds is asked for, so that too many new draws can be told from
    // exactly a windowful.
    auto added = DrawReader(db).rowsAfter(base.lastId, base.count.value + 1);
    if (!added)
        return R::failure(added);
    const auto files = db.fileRange(base.range.low, base.range.high);
    if (!files)
        return R::failure(files);
    const auto codes = sameFiles(*files, base);
    if (added->size() > base.count.value || !codes)
        return R(std::nullopt);

    Step step;
    step.added = std::move(*added);
    const qsizetype n = step.added.size();
    // With a window of 1000, 1000 old draws and 3 new ones drop 3; 500 old and 3 new ones drop
    // none and give 503. As n is at most the window's count, dropped never exceeds the old draws.
    const qsizetype draws = std::min<qsizetype>(base.count.value, base.draws + n);
    step.dropped = base.draws + n - draws;
    step.tailWords = wordsFor(n);
    // One stretch of tailWords per column, in column order, which apply indexes the same way. The
    // zeros matter: hits are only set, never cleared.
    step.tails.assign(size_t(step.tailWords) * words.size(), 0);
    step.stats.resize(words.size());
    const std::vector<quint8> two = twoCodes(step.added, base.range.pair);
    const qint64 cost = qint64(wordsFor(draws)) * 8 * qint64(words.size());
    forEachOnCores(qsizetype(words.size()), cost, [&](qsizetype k) {
        quint64 *tail = step.tails.data() + k * step.tailWords;
        for (qsizetype i = 0; i < n; ++i) {
            if ((*codes)[size_t(k)].contains(two[size_t(i)]))
                tail[i >> 6] |= quint64(1) << (i & 63);
        }
        const Move m{words[size_t(k)].get(),
                     wordsFor(base.draws),
                     step.dropped,
                     base.draws - step.dropped,
                     tail,
                     step.tailWords};
        step.stats[size_t(k)] = movedFigures(m, draws, base.stats[size_t(k)]);
    });
    return R(std::optional<Step>(std::move(step)));
}

void apply(OmissionGrid &grid, const Step &step, const InPlaceMove *permission)
{
    const qsizetype kept = grid.draws.size() - step.dropped;
    const qsizetype oldWords = wordsFor(grid.draws.size());
    const qsizetype words = wordsFor(kept + step.added.size());
    const qsizetype columns = qsizetype(grid.files.size());
    const std::shared_ptr<quint64[]> &held = grid.hitWords.block();
    // Moving in place needs the caller's permission, the writable handle, room in the old words
    // and columns that do not overlap; otherwise the columns go to a new allocation.
    const bool inPlace =
        permission && held && words <= oldWords && apart(grid.files, held, oldWords);
    const std::shared_ptr<quint64[]> fresh = inPlace ? nullptr : allocateHitWords(words * columns);
    forEachOnCores(columns, qint64(words) * columns, [&](qsizetype k) {
        OmissionColumn &c = grid.files[size_t(k)];
        const Move m{
            c.hits.get(),  oldWords, step.dropped, kept, step.tails.data() + k * step.tailWords,
            step.tailWords};
        // The column's own pointer is const, so the writable one is found by its offset in the
        // held block.
        quint64 *out = inPlace ? held.get() + (c.hits.get() - held.get()) : fresh.get() + k * words;
        m.words(0, words, out);
        // Words no longer used are cleared, since bits past the window's end must be 0.
        for (qsizetype w = words; inPlace && w < oldWords; ++w)
            out[w] = 0;
        c.stats = step.stats[size_t(k)];
        if (!inPlace)
            c.hits = std::shared_ptr<const quint64>(fresh, out);
    });
    if (!inPlace)
        grid.hitWords = HitWordsRight(fresh);
    // The draws follow the columns, so that bit i of each column again belongs to draw i.
    grid.draws.removeFirst(step.dropped);
    grid.draws.append(step.added);
}

} // namespace GridAdvance
