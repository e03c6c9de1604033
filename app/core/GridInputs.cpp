/*
 * Turns typed text into the values a grid is built for, or into a failure with the message to
 * show. Both struct parsers read their numbers through wholeNumber and hand its failure on, so the
 * first bad field decides the message.
 */
#include "app/core/GridInputs.h"

using namespace Qt::StringLiterals;

namespace GridInputs {

Result<qint64> wholeNumber(const QString &text, const QString &what)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // Empty text, "12.5" and a number too large for 64 bits all fail here; blanks around the
    // digits do not.
    if (!ok)
        return Result<qint64>::failure(u"%1必须是整数，现在是“%2”。"_s.arg(what, text.trimmed()),
                                       ErrorCode::Invalid);
    return n;
}

Result<PositionPair> positionPair(const QString &text)
{
    const auto pair = PositionPair::parse(text);
    if (!pair)
        return Result<PositionPair>::failure(u"参考位置“%1”无效。"_s.arg(text), ErrorCode::Invalid);
    return *pair;
}

} // namespace GridInputs

Result<DrawCount> DrawCount::parse(const QString &text)
{
    const auto count = GridInputs::wholeNumber(text, u"最近开奖期数"_s);
    if (!count)
        return Result<DrawCount>::failure(count);
    if (*count <= 0)
        return Result<DrawCount>::failure(u"最近开奖期数必须大于0。"_s, ErrorCode::Invalid);
    return DrawCount{*count};
}

Result<FileRangeRequest> FileRangeRequest::parse(const QString &lowText, const QString &highText,
                                                 PositionPair pair)
{
    const auto low = GridInputs::wholeNumber(lowText, u"起始文件号"_s);
    if (!low)
        return Result<FileRangeRequest>::failure(low);
    const auto high = GridInputs::wholeNumber(highText, u"结束文件号"_s);
    if (!high)
        return Result<FileRangeRequest>::failure(high);
    // The two ends are not compared here, so 9 to 3 passes as typed.
    return FileRangeRequest{*low, *high, pair};
}
