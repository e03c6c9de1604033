#pragma once

#include "support/Result.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <compare>
#include <type_traits>

// A draw's period: its day and its number within the day, written yyyymmdd-nnn (as stored and
// shown) or yymmddnnn (the draw list's short form). A plain number, so a window of draws holds
// them without a text each; periods order as the store orders their texts.
class Period
{
public:
    // The draws of a day: the game's schedule ([sys] DrawsPerDay), set once where the program
    // reads its settings; every rule that knows a day's last draw asks for it.
    static constexpr int DefaultDrawsPerDay = 120;
    static constexpr int MaxDrawsPerDay = 999;
    static int drawsPerDay();
    // n from 1 to MaxDrawsPerDay; anything else sets the default.
    static void setDrawsPerDay(int n);

    // The short form keeps two digits of the year, so every period lies in these years: a period
    // outside them could not be found again in the draw list.
    static constexpr int FirstYear = 2000;
    static constexpr int LastYear = 2099;

    // No period: no draw stored, nothing to look up. It sorts before every period.
    constexpr Period() = default;
    // Of a real day from year 0 to 9999 and a number from 0 to 999; no period otherwise.
    Period(const QDate &day, int number);

    // Eight digits of a real date from FirstYear to LastYear, a hyphen and a draw number from 001
    // to the day's last; anything else fails with ErrorCode::Invalid.
    static Result<Period> parse(QStringView text);
    // The nine digits yymmddnnn of the draw list, read as 20yymmdd-nnn, which must be valid.
    static Result<Period> parseShort(QStringView text);
    // Any text of the form yyyymmdd-nnn (digits, real date or not): the form whose texts the store
    // keeps in draw order. No period for any other text.
    static Period ofForm(QStringView text);
    static Period ofForm(QByteArrayView text);

    bool isNull() const { return m_key < 0; }
    // A real date from FirstYear to LastYear and a number from 1 to the day's last.
    bool isValid() const;
    // The draw day; an invalid date when the digits name none.
    QDate date() const;
    int number() const { return isNull() ? -1 : int(m_key % 1000); }

    // yyyymmdd-nnn; empty for no period.
    QString text() const;
    // yyyymmdd alone, as a day without any draw is listed.
    QString dayText() const;
    // yymmddnnn; empty unless valid.
    QString shortText() const;

    // The draw after this one on the same day: the number never wraps to the next day, so after
    // the day's last it names no draw of the schedule. No period after number 999.
    Period nextOfDay() const;
    // The last draw but one of its day or later: no draw of the same day is left to look up.
    bool isNearDayEnd() const { return number() + 1 >= drawsPerDay(); }
    // Stepping through the schedule, across days: the draw after and before a valid period; no
    // period for any other.
    Period next() const { return isValid() ? fromOrdinal(ordinal() + 1) : Period(); }
    Period previous() const { return isValid() ? fromOrdinal(ordinal() - 1) : Period(); }
    // The draws from the first ever to a valid period, counting drawsPerDay() a day; -1 otherwise.
    qint64 ordinal() const;
    // The period of an ordinal; no period for a negative one.
    static Period fromOrdinal(qint64 ordinal);

    // Dated after the day after `today`: no source may store it, since every real draw would then
    // look older than it. A day ahead is allowed for a clock that lags behind the draws'.
    bool isAfterTomorrow(const QDate &today) const;

    // The periods strictly between two valid periods, oldest first, as --gaps writes them: a draw
    // as yyyymmdd-nnn, a whole day without a draw as yyyymmdd.
    static QStringList missingBetween(const Period &after, const Period &before);

    // yyyymmdd * 1000 + nnn, -1 for no period: how a window of draws keeps it.
    qint64 key() const { return m_key; }
    static constexpr Period fromKey(qint64 key) { return Period(key < 0 ? -1 : key); }

    auto operator<=>(const Period &other) const = default;

private:
    explicit constexpr Period(qint64 key) : m_key(key) {}

    qint64 m_key = -1;
};

// A window of draws copies periods by the hundred thousand.
static_assert(std::is_trivially_copyable_v<Period> && sizeof(Period) == 8);
