#pragma once

#include <QtGlobal>
#include <memory>

// The right to change a grid's hit words where they lie: the writable handle of the block its
// columns were built in, given by the build that allocated it. A copy of a grid shares the words,
// so copying gives the right up on both sides (neither may change what the other shows); a move
// hands it on.
class HitWordsRight
{
public:
    HitWordsRight() = default;
    explicit HitWordsRight(std::shared_ptr<quint64[]> block) : m_block(std::move(block)) {}
    HitWordsRight(const HitWordsRight &other) { other.m_block.reset(); }
    HitWordsRight &operator=(const HitWordsRight &other)
    {
        m_block.reset();
        other.m_block.reset();
        return *this;
    }
    HitWordsRight(HitWordsRight &&) noexcept = default;
    HitWordsRight &operator=(HitWordsRight &&) noexcept = default;

    // The block the columns were built in; null without the right.
    const std::shared_ptr<quint64[]> &block() const { return m_block; }

private:
    mutable std::shared_ptr<quint64[]> m_block;
};
