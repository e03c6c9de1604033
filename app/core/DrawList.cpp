#include "DrawList.h"

#include "Periods.h"

using namespace Qt::StringLiterals;

namespace DrawList {

namespace {

const QString LineBreak = u"\r\n"_s;

// The lines oldest first, each checked, and each newer than the one before.
Result<QList<Draw>> parseOldestFirst(const QStringList &newestFirst, const QString &after)
{
    QList<Draw> draws;
    QString previous = after;
    for (qsizetype i = newestFirst.size() - 1; i >= 0; --i) {
        auto draw = parseLine(newestFirst[i]);
        if (!draw)
            return Result<QList<Draw>>::failure(draw.error());
        if (!previous.isEmpty() && draw->period <= previous)
            return Result<QList<Draw>>::failure(
                u"开奖列表的期号次序有误：%1 排在 %2 之后"_s.arg(draw->period, previous));
        previous = draw->period;
        draws.append(*draw);
    }
    return draws;
}

} // namespace

QString head(const QString &text, const QString &shortPeriod)
{
    if (shortPeriod.isEmpty())
        return {};
    const qsizetype at = text.indexOf(shortPeriod);
    return at < 0 ? QString() : text.left(at + 1);
}

Result<Draw> parseLine(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 3)
        return Result<Draw>::failure(u"开奖列表的行缺少期号或开奖号：“%1”"_s.arg(line));
    auto period = Periods::periodFromShort(fields[1].trimmed());
    if (!period)
        return Result<Draw>::failure(period.error());
    const QString digits = fields[2].trimmed().remove(u',').left(5);
    if (!Draw::isDrawText(digits))
        return Result<Draw>::failure(
            u"开奖列表中 %1 的开奖号“%2”不是五个数字"_s.arg(*period, fields[2]));
    return Draw{0, *period, digits};
}

std::optional<Draw> newest(const QString &text)
{
    std::optional<Draw> found;
    for (const QString &line : text.split(LineBreak)) {
        auto draw = parseLine(line);
        if (draw && (!found || draw->period > found->period))
            found = *draw;
    }
    return found;
}

Result<QList<Draw>> newerDraws(const QString &text, const QString &lastStoredPeriod)
{
    if (lastStoredPeriod.isEmpty()) {
        QStringList lines = text.split(LineBreak);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        return parseOldestFirst(lines, QString());
    }
    const QString shortPeriod = Periods::shortPeriod(lastStoredPeriod);
    if (shortPeriod.isEmpty())
        return Result<QList<Draw>>::failure(
            u"最新一期的期号“%1”不是有效的期号"_s.arg(lastStoredPeriod));
    // A head this short cannot hold a whole line before the last stored draw's.
    const QString found = head(text, shortPeriod);
    if (found.size() < 10)
        return QList<Draw>();
    QStringList pieces = found.split(LineBreak);
    // The last piece is the start of the last stored draw's own line.
    pieces.removeLast();
    return parseOldestFirst(pieces, lastStoredPeriod);
}

} // namespace DrawList
