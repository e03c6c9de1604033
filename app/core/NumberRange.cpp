/*
 * Reads "A-B" or "A" by splitting at the first hyphen and checking both ends against the limits.
 */
#include "app/core/NumberRange.h"

using namespace Qt::StringLiterals;

namespace {

// Digits only, at most six: no sign, no blanks inside.
int wholeNumber(QStringView text)
{
    // Six digits at most keep the value within int; -1 marks any text that is not a number.
    if (text.isEmpty() || text.size() > 6)
        return -1;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return text.toInt();
}

} // namespace

namespace NumberRange {

Result<std::pair<int, int>> parse(const QString &subject, const QString &text, int low, int high)
{
    const QString t = text.trimmed();
    const qsizetype dash = t.indexOf(u'-');
    // An empty side yields -1, so "-5" and "3-" fail, as does "3-7-9", whose second part is "7-9".
    const int a = wholeNumber(dash < 0 ? QStringView(t) : QStringView(t).left(dash));
    const int b = dash < 0 ? a : wholeNumber(QStringView(t).mid(dash + 1));
    // Needs low to be at least 0, so that the -1 of a bad number falls below it.
    if (a < low || b < low || a > b || b > high)
        return Result<std::pair<int, int>>::failure(
            u"%1的范围“%2”无效，应为 %3 到 %4 之间的一个数或 起始-结束。"_s.arg(subject, text)
                .arg(low)
                .arg(high),
            ErrorCode::Invalid);
    return std::pair(a, b);
}

} // namespace NumberRange
