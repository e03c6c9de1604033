/*
 * Converts periods between text, a number key and a running ordinal, and checks them against the
 * calendar and the number of draws per day. Text is first read for its form alone by keyOf;
 * isValid then applies the year range and the schedule, which is what parse and parseShort demand.
 * The schedule is one value shared by the whole process, so validity and ordinals change with
 * setDrawsPerDay, and ordinals can be compared only when made under the same setting.
 */
#include "storage/Period.h"

#include <atomic>

using namespace Qt::StringLiterals;

static_assert(Period::FirstYear / 100 == Period::LastYear / 100,
              "the short form drops the century");

namespace {

// Relaxed access is enough, as this number stands alone and no other data is published with it.
std::atomic<int> daySchedule{Period::DefaultDrawsPerDay};

int code(QChar c)
{
    return c.unicode();
}

// Goes through uchar because char may be signed, and bytes of UTF-8 text above 127 would come out
// negative.
int code(char c)
{
    return uchar(c);
}

template <typename Char> bool isDigit(Char c)
{
    return code(c) >= '0' && code(c) <= '9';
}

// Digits alone as a number; -1 when any is not a digit.
template <typename Text> qint64 numberOf(const Text &digits)
{
    // Empty text gives 0, so callers check the length first. They pass nine digits at most, far
    // from overflow.
    qint64 value = 0;
    for (const auto c : digits) {
        if (!isDigit(c))
            return -1;
        value = value * 10 + (code(c) - '0');
    }
    return value;
}

// yyyymmdd-nnn as yyyymmdd * 1000 + nnn; -1 for any other text.
template <typename Text> qint64 keyOf(const Text &text)
{
    // The length is tested before text[8] is read. "20240315-007" gives 20240315007, so keys sort
    // in draw order; an impossible day such as 20240230 still passes here.
    if (text.size() != 12 || code(text[8]) != '-')
        return -1;
    const qint64 day = numberOf(text.first(8));
    const qint64 number = numberOf(text.last(3));
    return day < 0 || number < 0 ? -1 : day * 1000 + number;
}

void writeDigits(QChar *out, qint64 value, int count)
{
    // Fills from the right and pads with zeros: 7 with count 3 gives "007".
    for (int k = count - 1; k >= 0; --k) {
        out[k] = QChar(char16_t(u'0' + value % 10));
        value /= 10;
    }
}

} // namespace

int Period::drawsPerDay()
{
    return daySchedule.load(std::memory_order_relaxed);
}

void Period::setDrawsPerDay(int n)
{
    // A number out of range selects the default; it is not cut to the nearest limit.
    daySchedule.store(n >= 1 && n <= MaxDrawsPerDay ? n : DefaultDrawsPerDay,
                      std::memory_order_relaxed);
}

// Allows numbers 0 to 999 whatever the schedule, so a bound such as number 999 of a day can be
// built though isValid may refuse it.
Period::Period(const QDate &day, int number)
{
    if (day.isValid() && day.year() >= 0 && day.year() <= 9999 && number >= 0 && number <= 999)
        m_key = (qint64(day.year()) * 10000 + day.month() * 100 + day.day()) * 1000 + number;
}

Result<Period> Period::parse(QStringView text)
{
    const Period p = ofForm(text);
    if (!p.isValid())
        return Result<Period>::failure(u"期号“%1”不是有效的期号"_s.arg(text), ErrorCode::Invalid);
    return p;
}

Result<Period> Period::parseShort(QStringView text)
{
    // With FirstYear in the 2000s, "240315007" is added to 20000000000 and gives the key
    // 20240315007.
    const qint64 digits = text.size() == 9 ? numberOf(text) : -1;
    if (digits < 0)
        return Result<Period>::failure(u"期号“%1”不是九位数字"_s.arg(text), ErrorCode::Invalid);
    // yymmddnnn after the century's digits is yyyymmdd * 1000 + nnn.
    const Period p(FirstYear / 100 * 1'000'000'000LL + digits);
    if (!p.isValid())
        return Result<Period>::failure(u"期号“%1”不是有效的期号"_s.arg(text), ErrorCode::Invalid);
    return p;
}

Period Period::ofForm(QStringView text)
{
    return fromKey(keyOf(text));
}

Period Period::ofForm(QByteArrayView text)
{
    return fromKey(keyOf(text));
}

QDate Period::date() const
{
    if (isNull())
        return {};
    const qint64 day = m_key / 1000;
    // 20240315 splits into 2024, 3 and 15. A key with an impossible day gives an invalid QDate,
    // which isValid relies on.
    return QDate(int(day / 10000), int(day / 100 % 100), int(day % 100));
}

bool Period::isValid() const
{
    const int n = number();
    if (n < 1 || n > drawsPerDay())
        return false;
    const QDate day = date();
    return day.isValid() && day.year() >= FirstYear && day.year() <= LastYear;
}

QString Period::text() const
{
    if (isNull())
        return {};
    QString out(12, u'-');
    writeDigits(out.data(), m_key / 1000, 8);
    writeDigits(out.data() + 9, m_key % 1000, 3);
    return out;
}

QString Period::dayText() const
{
    if (isNull())
        return {};
    QString out(8, u'0');
    writeDigits(out.data(), m_key / 1000, 8);
    return out;
}

QString Period::shortText() const
{
    if (!isValid())
        return {};
    QString out(9, u'0');
    // The remainder drops the century: 20240315 becomes 240315.
    writeDigits(out.data(), m_key / 1000 % 1000000, 6);
    writeDigits(out.data() + 6, m_key % 1000, 3);
    return out;
}

Period Period::nextOfDay() const
{
    // After 999 the addition would carry into the day part of the key. The schedule is not
    // checked, so the result may lie past the day's last draw.
    return isNull() || number() == 999 ? Period() : Period(m_key + 1);
}

qint64 Period::ordinal() const
{
    if (!isValid())
        return -1;
    // The last draw of a day and the first of the next differ by one: with 100 draws a day, day J
    // ends at J * 100 + 99 and the next begins at J * 100 + 100.
    return date().toJulianDay() * drawsPerDay() + number() - 1;
}

Period Period::fromOrdinal(qint64 ordinal)
{
    if (ordinal < 0)
        return {};
    // Read once, so that the day and the number come from the same schedule even if it is changed
    // meanwhile.
    const int perDay = drawsPerDay();
    return Period(QDate::fromJulianDay(ordinal / perDay), int(ordinal % perDay + 1));
}

bool Period::isAfterTomorrow(const QDate &today) const
{
    const QDate day = isValid() ? date() : QDate();
    return day.isValid() && day > today.addDays(1);
}

QStringList Period::missingBetween(const Period &after, const Period &before)
{
    QStringList missing;
    // Both ends are left out. An invalid `after` has ordinal -1, which makes first 0 and the list
    // empty.
    const qint64 first = after.ordinal() + 1;
    const qint64 end = before.ordinal();
    if (first <= 0 || end < 0)
        return missing;
    const int perDay = drawsPerDay();
    // With 100 draws a day, first 199 and end 305 give draw 199, one line for the day from 200 to
    // 299, then 300 to 304 singly.
    for (qint64 n = first; n < end;) {
        // A whole day between them is one line.
        if (n % perDay == 0 && n + perDay <= end) {
            missing << fromOrdinal(n).dayText();
            n += perDay;
        } else {
            missing << fromOrdinal(n++).text();
        }
    }
    return missing;
}
