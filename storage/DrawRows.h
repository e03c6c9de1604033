#pragma once

#include "storage/Draw.h"
#include "storage/Period.h"

#include <QByteArrayView>
#include <QList>
#include <array>
#include <vector>

// A row of table db as the bulk reads see it: the id and the raw UTF-8 bytes of the period and
// of the five digit columns, valid only during the call that hands it over.
struct DrawRowView
{
    qint64 id = 0;
    QByteArrayView period;
    std::array<QByteArrayView, 5> digits;
};

// The characters of the row's draw text (its five digit columns joined) at positions 1 to 5, each
// an ASCII digit or '?' where the text has none.
std::array<char, 5> digitsOf(const DrawRowView &row);
// The row's period and the five digit cells of the grid as text, for rows of any form.
QString periodText(const DrawRowView &row);
QString digitText(const DrawRowView &row, int position);

// The draws of a window, oldest first, in about 21 bytes a draw: the period yyyymmdd-nnn as its
// key, the five digits as five bytes. A row of any other form (a period typed otherwise, a
// digit column that is not one digit) is kept whole beside them and reads back unchanged.
class DrawRows
{
public:
    DrawRows() = default;
    explicit DrawRows(const QList<Draw> &draws);

    qsizetype size() const { return qsizetype(m_ids.size()); }
    bool isEmpty() const { return m_ids.empty(); }
    Draw operator[](qsizetype i) const;
    Draw first() const { return (*this)[0]; }
    Draw last() const { return (*this)[size() - 1]; }

    qint64 id(qsizetype i) const { return m_ids[size_t(i)]; }
    // The ids, ascending: draw order.
    const std::vector<qint64> &ids() const { return m_ids; }
    QString period(qsizetype i) const;
    // The period of a row of the form yyyymmdd-nnn; no period for any other.
    Period periodOf(qsizetype i) const
    {
        const quint64 p = m_periods[size_t(i)];
        return p & Whole ? Period::ofForm(m_whole[size_t(p & ~Whole)].period)
                         : Period::fromKey(qint64(p));
    }
    // The character of the draw text at position 1 to 5 as text (empty past its end).
    QString digitText(qsizetype i, int position) const;
    // The digit at position 1 to 5 as 0 to 9, or -1 when the draw text has no digit there.
    int digit(qsizetype i, int position) const
    {
        const unsigned d = unsigned(m_digits[size_t(i) * 5 + size_t(position - 1)] - '0');
        return d < 10 ? int(d) : -1;
    }

    void append(const Draw &draw);
    void append(const DrawRowView &row);
    // Appends every row of `other`, as if read one by one.
    void append(const DrawRows &other);
    // Takes out the oldest n rows, as a window that moves on does.
    void removeFirst(qsizetype n);
    void reserve(qsizetype n);
    // Turns a window read newest first into oldest first.
    void reverse();

    bool operator==(const DrawRows &other) const = default;

private:
    static constexpr quint64 Whole = quint64(1)
                                     << 63; // the period slot holds an index into m_whole
    void appendWhole(const Draw &draw);

    std::vector<qint64> m_ids;
    std::vector<quint64> m_periods; // Period::key()
    std::vector<char> m_digits;     // five a draw; not a digit: '?'
    std::vector<Draw> m_whole;      // in row order, so equal rows compare equal however made
};
