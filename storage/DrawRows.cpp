/*
 * Packs draws into parallel arrays and reads them back by row index. Appending a single row tests
 * the form of its period and its digits: a regular row becomes a number key and five bytes, while
 * another goes through appendWhole, which also stores the Draw itself and puts the Whole bit plus
 * its index in the period slot. The readers branch on that bit. Ids, period slots and digits must
 * therefore stay in step and m_whole in row order, and whatever joins, cuts or turns windows
 * renumbers the stored indexes.
 */
#include "storage/DrawRows.h"

#include <algorithm>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Taking d[0] of each cell is valid only after this test, which also rules out empty cells.
bool isRegularDigits(const DrawRowView &row)
{
    return std::all_of(row.digits.begin(), row.digits.end(),
                       [](QByteArrayView d) { return d.size() == 1 && isDigit(d[0]); });
}

QString joinedDigits(const DrawRowView &row)
{
    QString text;
    for (QByteArrayView d : row.digits)
        text += QString::fromUtf8(d);
    return text;
}

// Text that is too short or has other characters gets '?' in those places: "12a4" gives 1, 2, ?,
// 4, ?. Characters past the fifth are ignored.
std::array<char, 5> digitsOfText(const QString &text)
{
    std::array<char, 5> digits;
    for (qsizetype k = 0; k < 5; ++k) {
        const bool digit =
            k < text.size() && text[k].unicode() >= u'0' && text[k].unicode() <= u'9';
        digits[size_t(k)] = digit ? char(text[k].unicode()) : '?';
    }
    return digits;
}

} // namespace

std::array<char, 5> digitsOf(const DrawRowView &row)
{
    // Positions count characters of the joined text, not cells: the cells "12", "3", "", "4", "5"
    // give 1, 2, 3, 4, 5.
    if (!isRegularDigits(row))
        return digitsOfText(joinedDigits(row));
    std::array<char, 5> digits;
    for (size_t k = 0; k < 5; ++k)
        digits[k] = row.digits[k][0];
    return digits;
}

QString periodText(const DrawRowView &row)
{
    return QString::fromUtf8(row.period);
}

QString digitText(const DrawRowView &row, int position)
{
    if (isRegularDigits(row))
        return QString(QLatin1Char(row.digits[size_t(position - 1)][0]));
    return joinedDigits(row).mid(position - 1, 1);
}

DrawRows::DrawRows(const QList<Draw> &draws)
{
    reserve(draws.size());
    for (const Draw &d : draws)
        append(d);
}

void DrawRows::reserve(qsizetype n)
{
    m_ids.reserve(size_t(n));
    m_periods.reserve(size_t(n));
    m_digits.reserve(size_t(n) * 5);
}

void DrawRows::append(const Draw &draw)
{
    const Period period = Period::ofForm(draw.period);
    if (period.isNull() || !Draw::isDrawText(draw.digits)) {
        appendWhole(draw);
        return;
    }
    m_ids.push_back(draw.id);
    m_periods.push_back(quint64(period.key()));
    for (QChar c : draw.digits)
        m_digits.push_back(char(c.unicode()));
}

void DrawRows::append(const DrawRowView &row)
{
    const Period period = Period::ofForm(row.period);
    if (period.isNull() || !isRegularDigits(row)) {
        // The views end with the call, so a row kept whole gets its own copies of the text.
        appendWhole(Draw{row.id, periodText(row), joinedDigits(row)});
        return;
    }
    m_ids.push_back(row.id);
    m_periods.push_back(quint64(period.key()));
    for (QByteArrayView d : row.digits)
        m_digits.push_back(d[0]);
}

void DrawRows::appendWhole(const Draw &draw)
{
    m_ids.push_back(draw.id);
    // The size before the push below is the index this draw will get.
    m_periods.push_back(Whole | quint64(m_whole.size()));
    // Whole rows fill five bytes too, because the digits of row i are found at i * 5.
    for (char c : digitsOfText(draw.digits))
        m_digits.push_back(c);
    m_whole.push_back(draw);
}

void DrawRows::append(const DrawRows &other)
{
    // Taken before m_whole grows: with 3 whole rows here, the other window's index 0 becomes 3.
    // The addition leaves the Whole bit alone.
    const quint64 wholeBefore = m_whole.size();
    m_ids.insert(m_ids.end(), other.m_ids.begin(), other.m_ids.end());
    m_digits.insert(m_digits.end(), other.m_digits.begin(), other.m_digits.end());
    m_whole.insert(m_whole.end(), other.m_whole.begin(), other.m_whole.end());
    for (quint64 p : other.m_periods)
        m_periods.push_back(p & Whole ? p + wholeBefore : p);
}

void DrawRows::removeFirst(qsizetype n)
{
    n = std::clamp<qsizetype>(n, 0, size());
    // Counted before the erase below, while the slots of the outgoing rows still exist.
    const auto whole = std::count_if(m_periods.begin(), m_periods.begin() + n,
                                     [](quint64 p) { return (p & Whole) != 0; });
    m_ids.erase(m_ids.begin(), m_ids.begin() + n);
    m_periods.erase(m_periods.begin(), m_periods.begin() + n);
    m_digits.erase(m_digits.begin(), m_digits.begin() + n * 5);
    // The rows kept whole are in row order: the first ones went with the rows.
    if (whole == 0)
        return;
    m_whole.erase(m_whole.begin(), m_whole.begin() + whole);
    // With one whole row gone, index 1 becomes 0; keys of regular rows stay as they are.
    for (quint64 &p : m_periods) {
        if (p & Whole)
            p -= quint64(whole);
    }
}

void DrawRows::reverse()
{
    std::reverse(m_ids.begin(), m_ids.end());
    std::reverse(m_periods.begin(), m_periods.end());
    // Draws 12345 and 67890 become 0987654321 here, and the loop below turns that into 67890 and
    // 12345.
    std::reverse(m_digits.begin(), m_digits.end()); // reverses each draw's five as well
    for (size_t i = 0; i < m_digits.size(); i += 5)
        std::reverse(m_digits.begin() + qsizetype(i), m_digits.begin() + qsizetype(i) + 5);
    std::reverse(m_whole.begin(), m_whole.end());
    // With 3 whole rows, index 0 becomes 2 and 2 becomes 0. With none, this wraps around, but then
    // no slot has the bit and the value is not used.
    const quint64 last = m_whole.size() - 1;
    for (quint64 &p : m_periods) {
        if (p & Whole)
            p = Whole | (last - (p & ~Whole));
    }
}

QString DrawRows::period(qsizetype i) const
{
    const quint64 p = m_periods[size_t(i)];
    if (p & Whole)
        return m_whole[size_t(p & ~Whole)].period;
    return Period::fromKey(qint64(p)).text();
}

QString DrawRows::digitText(qsizetype i, int position) const
{
    const quint64 p = m_periods[size_t(i)];
    if (p & Whole)
        return m_whole[size_t(p & ~Whole)].digits.mid(position - 1, 1);
    return QString(QLatin1Char(m_digits[size_t(i) * 5 + size_t(position - 1)]));
}

Draw DrawRows::operator[](qsizetype i) const
{
    const quint64 p = m_periods[size_t(i)];
    if (p & Whole)
        return m_whole[size_t(p & ~Whole)];
    // The bytes of the next draw follow directly without a terminator, so the length must be
    // given.
    return Draw{m_ids[size_t(i)], period(i), QString::fromLatin1(&m_digits[size_t(i) * 5], 5)};
}
