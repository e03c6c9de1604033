/*
 * Turns the option texts of a backtest into checked values, stopping at the first one that is
 * refused. An absent text leaves the default of BacktestRequest or Backtest in place; the file
 * number alone is required. Amounts go through money, which works in whole cents, so no
 * floating-point rounding enters the later sums.
 */
#include "app/core/BacktestRequest.h"

#include "app/core/GridInputs.h"
#include "app/core/NumberRange.h"

using namespace Qt::StringLiterals;

Result<qint64> BacktestRequest::money(const QString &option, const QString &text, qint64 lowCents)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(t) : QStringView(t).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
    const auto digitsOnly = [](QStringView v) {
        return std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Text that does not parse keeps -1, which lies below both minimums used here (0 and 1), so
    // the one range check further down refuses malformed and out-of-range amounts alike.
    qint64 cents = -1;
    // Nine digits at most keep the product with 100 far inside qint64. A digit is needed before
    // the point and, where there is a point, after it: both ".5" and "5." are refused.
    if (!whole.isEmpty() && whole.size() <= 9 && digitsOnly(whole) && fraction.size() <= 2 &&
        digitsOnly(fraction) && !(point >= 0 && fraction.isEmpty())) {
        cents = whole.toLongLong() * 100;
        // A single decimal stands for tenths: "12.5" gives 1200 + 50 = 1250 cents, while "12.05"
        // gives 1200 + 5 = 1205.
        if (!fraction.isEmpty())
            cents += fraction.toInt() * (fraction.size() == 1 ? 10 : 1);
    }
    if (cents < lowCents || cents > Backtest::MaxCents)
        return Result<qint64>::failure(
            u"选项 %1 的金额“%2”无效，应为 %3 到 %4 元之间、最多两位小数的数。"_s.arg(
                option, text, Backtest::moneyText(lowCents),
                QString::number(Backtest::MaxCents / 100)),
            ErrorCode::Invalid);
    return cents;
}

Result<BacktestRequest> BacktestRequest::parse(const Texts &texts)
{
    using R = Result<BacktestRequest>;
    BacktestRequest r;
    if (!texts.file)
        return R::failure(u"选项 --backtest 需要 --file 指定号码文件，例如 --file 3。"_s,
                          ErrorCode::Invalid);
    const auto file = GridInputs::wholeNumber(*texts.file, u"文件号"_s);
    if (!file)
        return R::failure(file);
    if (*file < 1)
        return R::failure(u"文件号必须大于0。"_s, ErrorCode::Invalid);
    r.fileId = *file;
    if (texts.pair) {
        const auto pair = GridInputs::positionPair(*texts.pair);
        if (!pair)
            return R::failure(pair);
        r.pair = *pair;
    }
    if (texts.draws) {
        const auto count = DrawCount::parse(*texts.draws);
        if (!count)
            return R::failure(count);
        r.draws = count->value;
    }
    if (texts.start) {
        const auto starts =
            NumberRange::parse(u"选项 --start "_s, *texts.start, 0, Backtest::MaxStart);
        if (!starts)
            return R::failure(starts);
        r.backtest.firstStart = starts->first;
        r.backtest.lastStart = starts->second;
    }
    if (texts.follow) {
        const auto follow =
            NumberRange::parse(u"选项 --follow "_s, *texts.follow, 1, Backtest::MaxFollow);
        // The range parser is reused for a single number, so a text whose two ends differ is
        // refused here with the same message as an unreadable one.
        if (!follow || follow->first != follow->second)
            return R::failure(
                u"选项 --follow 的值“%1”无效，应为 1 到 %2 之间的整数。"_s.arg(*texts.follow)
                    .arg(Backtest::MaxFollow),
                ErrorCode::Invalid);
        r.backtest.follow = follow->first;
    }
    if (texts.stake) {
        const auto stake = money(u"--stake"_s, *texts.stake, 1);
        if (!stake)
            return R::failure(stake);
        r.backtest.stakeCents = *stake;
    }
    if (texts.prize) {
        // A prize may be 0, whereas a stake has to be at least one cent.
        const auto prize = money(u"--prize"_s, *texts.prize, 0);
        if (!prize)
            return R::failure(prize);
        r.backtest.prizeCents = *prize;
    }
    return r;
}
