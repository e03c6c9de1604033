/*
 * Finds a draw's five digits in the results page by their place relative to its period text.
 * drawBefore() reads at a fixed distance before the first occurrence, importNext() collects digits
 * after it. A period that is not on the page is no error in either.
 */
#include "app/core/ResultsPage.h"

using namespace Qt::StringLiterals;

namespace ResultsPage {

namespace {

// QChar::isDigit() would also accept digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

Result<std::optional<Draw>> drawBefore(const QString &page, const Period &period)
{
    using R = Result<std::optional<Draw>>;
    const QString text = period.text();
    // An empty text would be found at position 0, so it counts as not on the page.
    const qsizetype at = text.isEmpty() ? -1 : page.indexOf(text);
    if (at < 0)
        return std::optional<Draw>();
    if (at < ResultOffset)
        return R::failure(u"开奖网页中 %1 之前没有开奖号"_s.arg(text));
    const QString result = page.mid(at - ResultOffset, ResultLength);
    const QString digits = QString(result).remove(u',');
    if (!Draw::isDrawText(digits))
        return R::failure(u"开奖网页中 %1 的开奖号“%2”不是五个数字"_s.arg(text, result));
    return std::optional<Draw>(Draw{0, text, digits});
}

Import importNext(const QString &page, const QString &lastStoredPeriod, const QDate &today)
{
    if (lastStoredPeriod.isEmpty())
        return {ImportStatus::NoReference, {}};
    const Period last = Period::ofForm(lastStoredPeriod);
    if (!last.isValid())
        return {ImportStatus::NoData, {}};
    // Decided before the page is searched, so the end of the day is reported whatever the page
    // holds.
    if (last.isNearDayEnd())
        return {ImportStatus::EndOfDay, {}};
    const Period nextPeriod = last.nextOfDay();
    const QString next = nextPeriod.text();
    const qsizetype at = page.indexOf(next);
    if (at < 0)
        return {ImportStatus::NoData, {}};
    if (nextPeriod.isAfterTomorrow(today))
        return {ImportStatus::AfterTomorrow, Draw{0, next, {}}};
    QString digits;
    // Skips the 12 characters of a yyyymmdd-nnn period, whose own digits would otherwise be
    // collected. Characters between digits are passed over: "1,2,3,4,5" gives "12345".
    for (QChar c : QStringView(page).mid(at + 12, DigitWindow)) {
        if (isDigit(c))
            digits += c;
        if (digits.size() == 5)
            return {ImportStatus::Found, Draw{0, next, digits}};
    }
    return {ImportStatus::NoData, {}};
}

QString bodyOf(const QString &html)
{
    const qsizetype open = html.indexOf(u"<body"_s, 0, Qt::CaseInsensitive);
    if (open < 0)
        return html;
    const qsizetype start = html.indexOf(u'>', open);
    if (start < 0)
        return html;
    const qsizetype end = html.indexOf(u"</body"_s, start, Qt::CaseInsensitive);
    // A length of -1 takes the rest of the text when the closing tag is missing.
    return html.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

} // namespace ResultsPage
