#include "app/core/ManualEntry.h"

#include "storage/Database.h"
#include "storage/Period.h"

using namespace Qt::StringLiterals;

namespace ManualEntry {

namespace {

struct Checked
{
    Period period;
    Verdict verdict;
};

// The box's period is read here once; the database's refusals compare it as read.
Result<Checked> checked(const QString &period, const QString &digits, const QString &reference,
                        const QDate &today)
{
    using R = Result<Checked>;
    const auto typed = Period::parse(period);
    if (!typed)
        return R::failure(badPeriodMessage(), ErrorCode::Invalid);
    if (!Draw::isDrawText(digits))
        return R::failure(badDigitsMessage(), ErrorCode::Invalid);
    // The rule of every source: a mistyped year would make every real draw look older than it.
    if (typed->isAfterTomorrow(today))
        return R::failure(futurePeriodMessage(period), ErrorCode::Future);
    // A reference of another form has no period after it: the user is asked.
    if (reference.isEmpty() || *typed == Period::ofForm(reference).nextOfDay())
        return Checked{*typed, Verdict::Store};
    return Checked{*typed, Verdict::AskFirst};
}

} // namespace

Result<Verdict> check(const QString &period, const QString &digits, const QString &reference,
                      const QDate &today)
{
    const auto c = checked(period, digits, reference, today);
    return c ? Result<Verdict>(c->verdict) : Result<Verdict>::failure(c);
}

Result<Verdict> decide(const Database &db, const QString &period, const QString &digits,
                       const QString &reference, const QDate &today)
{
    using R = Result<Verdict>;
    const auto newest = db.lastDraw();
    if (!newest)
        return R::failure(newest);
    const QString newestPeriod = newest->has_value() ? (*newest)->period : QString();
    const auto c = checked(period, digits, reference.isEmpty() ? newestPeriod : reference, today);
    if (!c)
        return R::failure(c);
    const auto known = db.hasPeriod(period);
    if (!known)
        return R::failure(known);
    if (*known)
        return R::failure(duplicateMessage(period), ErrorCode::Duplicate);
    // The store keeps the draws in order and refuses one before the newest of its form.
    if (c->period < Period::ofForm(newestPeriod))
        return R::failure(olderMessage(period, newestPeriod), ErrorCode::Older);
    return c->verdict;
}

QString badPeriodMessage()
{
    return u"期号输入有误，请按“年月日-期数”输入，例如 20110713-046（期数为 001 到 %1）。"_s.arg(
        Period::drawsPerDay(), 3, 10, QChar(u'0'));
}

QString badDigitsMessage()
{
    return u"开奖号输入有误，请输入五位数字（0 到 9），例如 83156。"_s;
}

QString futurePeriodMessage(const QString &period)
{
    return u"期号 %1 的日期晚于明天，请检查输入的年月日。"_s.arg(period);
}

QString duplicateMessage(const QString &period)
{
    return u"第 %1 期已经保存，不能重复输入。"_s.arg(period);
}

QString olderMessage(const QString &period, const QString &newest)
{
    return u"第 %1 期早于已保存的最新一期 %2，不能保存。"_s.arg(period, newest);
}

QString removeQuestion(const QString &period)
{
    return u"该操作会删除第 %1 期的开奖数据，请检查无误后，再行删除"_s.arg(period);
}

QString warningText()
{
    return u"数据输入有误，是否继续？"_s + u"\r\n\r\n"_s + u"此种情况一般为下述两种情况："_s +
           u"\r\n"_s + u"1、跨天输入开奖数据。"_s + u"\r\n"_s +
           u"2、跨期输入开奖数据（此种情况强烈不推荐）。"_s;
}

} // namespace ManualEntry
