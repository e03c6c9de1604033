#include "app/core/DrawList.h"

#include "storage/Period.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace DrawList {

namespace {

// A line's draw and its period as read.
struct Line
{
    Draw draw;
    Period period;
};

Result<Line> parsePeriodLine(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 3)
        return Result<Line>::failure(u"开奖列表的行缺少期号或开奖号：“%1”"_s.arg(line));
    const auto period = Period::parseShort(fields[1].trimmed());
    if (!period)
        return Result<Line>::failure(period);
    const QString text = period->text();
    const QString digits = fields[2].trimmed().remove(u',').left(5);
    if (!Draw::isDrawText(digits))
        return Result<Line>::failure(
            u"开奖列表中 %1 的开奖号“%2”不是五个数字"_s.arg(text, fields[2]));
    return Line{Draw{0, text, digits}, *period};
}

// The lines oldest first, each checked, and each newer than the one before. `after` is valid or
// no period.
Result<QList<Draw>> parseOldestFirst(const QStringList &newestFirst, const Period &after)
{
    QList<Draw> draws;
    Period previous = after;
    for (qsizetype i = newestFirst.size() - 1; i >= 0; --i) {
        auto line = parsePeriodLine(newestFirst[i]);
        if (!line)
            return Result<QList<Draw>>::failure(line);
        if (line->period <= previous)
            return Result<QList<Draw>>::failure(u"开奖列表的期号次序有误：%1 排在 %2 之后"_s.arg(
                line->draw.period, previous.text()));
        previous = line->period;
        draws.append(line->draw);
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
    const auto parsed = parsePeriodLine(line);
    return parsed ? Result<Draw>(parsed->draw) : Result<Draw>::failure(parsed);
}

Result<Draw> newest(const QString &text)
{
    std::optional<Line> found;
    for (const QString &line : lines(text)) {
        auto parsed = parsePeriodLine(line);
        if (parsed && (!found || parsed->period > found->period))
            found = *parsed;
    }
    if (!found)
        return Result<Draw>::failure(u"开奖列表中没有开奖数据"_s, ErrorCode::Invalid);
    return found->draw;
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
        return parseOldestFirst(all, Period());
    }
    const Period last = Period::ofForm(lastStoredPeriod);
    const QString shortPeriod = last.shortText();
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
            const auto parsed = parsePeriodLine(line);
            if (parsed && parsed->period <= last)
                break;
            taken << line;
        }
        return parseOldestFirst(taken, last);
    }
    // A head this short cannot hold a whole line before the last stored draw's.
    if (found.size() < 10)
        return QList<Draw>();
    QStringList pieces = lines(found);
    // The last piece is the start of the last stored draw's own line.
    pieces.removeLast();
    return parseOldestFirst(pieces, last);
}

} // namespace DrawList
