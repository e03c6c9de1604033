/*
 * Turns the text of an interval into seconds and judges its range. inForce() relies on check(),
 * and check() on seconds(), so stored content meets the same limits as text checked directly. The
 * other functions supply the messages.
 */
#include "app/core/RefreshInterval.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace RefreshInterval {

std::optional<double> seconds(const QString &text)
{
    static const QRegularExpression decimal(u"^[0-9]+(\\.[0-9]+)?$"_s);
    const QString t = text.trimmed();
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

Result<double> check(const QString &text)
{
    const auto s = seconds(text);
    if (!s)
        return Result<double>::failure(notANumberMessage(), ErrorCode::Invalid);
    if (*s > 60)
        return Result<double>::failure(tooLargeMessage(), ErrorCode::TooLarge);
    // The lower limit itself fails: 20 is refused and 20.5 accepted, while 60 still passes above.
    if (*s <= 20)
        return Result<double>::failure(tooSmallMessage(), ErrorCode::TooSmall);
    return *s;
}

QString inForce(const QString &fileContent)
{
    if (check(fileContent))
        return fileContent.trimmed();
    return QString::number(DefaultSeconds);
}

QString notANumberMessage()
{
    return u"时间间隔必须是数字（单位：秒），请重新输入！"_s;
}

QString tooLargeMessage()
{
    return u"时间间隔不能大于60秒"_s;
}

QString tooSmallMessage()
{
    return u"时间间隔设置过小，容易导致系统死机！"_s + u"\r\n\r\n"_s + u"请将该值设置在30-60之间"_s;
}

QString savedMessage()
{
    return u"时间设置完毕，下次启动系统时自动生效！"_s;
}

QString notSavedMessage()
{
    return u"无法写入 xdt.txt，时间间隔没有保存。"_s;
}

} // namespace RefreshInterval
