#include "DrawList.h"

#include "Periods.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace DrawList {

namespace {

// The lines oldest first, each checked, and each newer than the one before.
Result<QList<Draw>> parseOldestFirst(const QStringList &newestFirst, const QString &after)
{
    QList<Draw> draws;
    QString previous = after;
    for (qsizetype i = newestFirst.size() - 1; i >= 0; --i) {
        auto draw = parseLine(newestFirst[i]);
        if (!draw)
            return Result<QList<Draw>>::failure(draw);
        if (!previous.isEmpty() && draw->period <= previous)
            return Result<QList<Draw>>::failure(
                u"开奖列表的期号次序有误：%1 排在 %2 之后"_s.arg(draw->period, previous));
        previous = draw->period;
        draws.append(*draw);
    }
    return draws;
}

} // namespace

QStringList lines(const QString &text)
{
    // CR LF first, so that it counts as one line end.
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    return text.split(lineEnd);
}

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
        return Result<Draw>::failure(period);
    const QString digits = fields[2].trimmed().remove(u',').left(5);
    if (!Draw::isDrawText(digits))
        return Result<Draw>::failure(
            u"开奖列表中 %1 的开奖号“%2”不是五个数字"_s.arg(*period, fields[2]));
    return Draw{0, *period, digits};
}

Result<Draw> newest(const QString &text)
{
    std::optional<Draw> found;
    for (const QString &line : lines(text)) {
        auto draw = parseLine(line);
        if (draw && (!found || draw->period > found->period))
            found = *draw;
    }
    if (!found)
        return Result<Draw>::failure(u"开奖列表中没有开奖数据"_s, ErrorCode::Invalid);
    return *found;
}

Result<QList<Draw>> newerDraws(const QString &text, const QString &lastStoredPeriod,
                               bool *reachesBack)
{
    if (reachesBack)
        *reachesBack = true;
    if (lastStoredPeriod.isEmpty()) {
        QStringList all = lines(text);
        while (!all.isEmpty() && all.last().trimmed().isEmpty())
            all.removeLast();
        return parseOldestFirst(all, QString());
    }
    const QString shortPeriod = Periods::shortPeriod(lastStoredPeriod);
    if (shortPeriod.isEmpty())
        return Result<QList<Draw>>::failure(
            u"最新一期的期号“%1”不是有效的期号"_s.arg(lastStoredPeriod));
    const QString found = head(text, shortPeriod);
    if (found.isEmpty()) {
        // After a day away the list no longer reaches back to the last stored draw: its draws
        // newer than that one are taken all the same, down to the first one that is not newer.
        if (reachesBack)
            *reachesBack = false;
        QStringList taken;
        for (const QString &line : lines(text)) {
            if (line.trimmed().isEmpty())
                continue;
            const auto draw = parseLine(line);
            if (draw && draw->period <= lastStoredPeriod)
                break;
            taken << line;
        }
        return parseOldestFirst(taken, lastStoredPeriod);
    }
    // A head this short cannot hold a whole line before the last stored draw's.
    if (found.size() < 10)
        return QList<Draw>();
    QStringList pieces = lines(found);
    // The last piece is the start of the last stored draw's own line.
    pieces.removeLast();
    return parseOldestFirst(pieces, lastStoredPeriod);
}

} // namespace DrawList
