#include "ManualEntry.h"

#include "Periods.h"

using namespace Qt::StringLiterals;

namespace ManualEntry {

bool isDrawText(const QString &digits)
{
    if (digits.size() != 5)
        return false;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

Verdict check(const QString &period, const QString &digits, const QString &reference)
{
    if (!Periods::isValidPeriod(period))
        return Verdict::BadPeriod;
    if (!isDrawText(digits))
        return Verdict::BadDigits;
    if (reference.isEmpty() || period == Periods::nextExpectedPeriod(reference))
        return Verdict::Store;
    return Verdict::AskFirst;
}

QString badPeriodMessage()
{
    return u"期号输入有误，请按“年月日-期数”输入，例如 20110713-046（期数为 001 到 120）。"_s;
}

QString badDigitsMessage()
{
    return u"开奖号输入有误，请输入五位数字（0 到 9），例如 83156。"_s;
}

QString duplicateMessage(const QString &period)
{
    return u"第 %1 期已经保存，不能重复输入。"_s.arg(period);
}

QString warningText()
{
    return u"数据输入有误，是否继续？"_s + u"\r\n\r\n"_s + u"此种情况一般为下述两种情况："_s +
           u"\r\n"_s + u"1、跨天输入开奖数据。"_s + u"\r\n"_s +
           u"2、跨期输入开奖数据（此种情况强烈不推荐）。"_s;
}

} // namespace ManualEntry
