/*
 * Parses the conditions for two-digit codes and filters the codes 00 to 99 by them. parse turns
 * each given text into a range, a set of digit bits, a flag or a list of patterns, and returns at
 * the first error. accepts then tests a code against whatever was set, and codes runs it over all
 * hundred. Conditions not asked for keep a neutral value (an empty optional, zero bits, an empty
 * list) that lets a code pass.
 */
#include "app/core/CodeConditions.h"

#include "app/core/NumberRange.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// What an error begins with: the option or the box.
QString subject(const QString &option, const QString &caption, CodeConditions::Wording wording)
{
    return wording == CodeConditions::Wording::Window ? caption : u"选项 "_s + option + u' ';
}

// Digits each at most once, as bits.
Result<int> digits(const QString &subject, const QString &text)
{
    // Bit d stands for digit d: "37" gives 8 + 128 = 136. Zero doubles as the error mark, so an
    // empty text, a foreign character and a repeated digit all end in the same message.
    int bits = 0;
    const QString t = text.trimmed();
    for (QChar c : t) {
        const int d = c.unicode() - u'0';
        if (d < 0 || d > 9 || (bits >> d & 1)) {
            bits = 0;
            break;
        }
        bits |= 1 << d;
    }
    if (bits == 0)
        return Result<int>::failure(
            u"%1的数字“%2”无效，应为 0 到 9 的数字，每个最多一次，例如 37。"_s.arg(subject, text),
            ErrorCode::Invalid);
    return bits;
}

Result<std::vector<std::pair<int, int>>> routes(const QString &subject, const QString &text)
{
    using R = Result<std::vector<std::pair<int, int>>>;
    std::vector<std::pair<int, int>> patterns;
    const auto route = [](QChar c) {
        // -1 matches any digit and is a valid result; -2 marks a character that is not allowed.
        return c == u'*' ? -1 : c >= u'0' && c <= u'2' ? c.unicode() - u'0' : -2;
    };
    // split keeps empty parts, so a trailing comma, as in "1*,", is refused by the length check.
    for (const QString &p : text.split(u',')) {
        const QString t = p.trimmed();
        if (t.size() != 2 || route(t[0]) == -2 || route(t[1]) == -2)
            return R::failure(u"%1的形式“%2”无效，应为两个字符，每个是 0、1、2 或 *，"
                              "例如 1*；多个形式用逗号分开。"_s.arg(subject, t),
                              ErrorCode::Invalid);
        patterns.emplace_back(route(t[0]), route(t[1]));
    }
    return patterns;
}

} // namespace

Result<CodeConditions> CodeConditions::parse(const CodeConditionTexts &texts, Wording wording)
{
    using R = Result<CodeConditions>;
    CodeConditions c;
    const struct
    {
        const std::optional<QString> &text;
        QString option;
        QString caption;
        int high;
        // A pointer to member lets one loop fill four different fields; each row ties a text to
        // its names, its upper bound and its target.
        std::optional<CodeConditions::Range> CodeConditions::*field;
    } ranges[] = {
        {texts.sum, u"--sum"_s, u"和值"_s, 18, &CodeConditions::m_sum},
        {texts.span, u"--span"_s, u"跨度"_s, 9, &CodeConditions::m_span},
        {texts.odd, u"--odd"_s, u"奇数个数"_s, 2, &CodeConditions::m_odd},
        {texts.big, u"--big"_s, u"大数个数"_s, 2, &CodeConditions::m_big},
    };
    for (const auto &r : ranges) {
        if (!r.text)
            continue;
        const auto parsed =
            NumberRange::parse(subject(r.option, r.caption, wording), *r.text, 0, r.high);
        if (!parsed)
            return R::failure(parsed);
        c.*r.field = Range{parsed->first, parsed->second};
    }
    if (texts.has) {
        const auto bits = digits(subject(u"--has"_s, u"胆码"_s, wording), *texts.has);
        if (!bits)
            return R::failure(bits);
        // digits does not succeed with 0, so a condition that was given cannot be mistaken for one
        // not asked for.
        c.m_has = *bits;
    }
    if (texts.without) {
        const auto bits = digits(subject(u"--without"_s, u"杀号"_s, wording), *texts.without);
        if (!bits)
            return R::failure(bits);
        c.m_without = *bits;
    }
    if (texts.doubles) {
        const QString d = texts.doubles->trimmed();
        if (d != u"yes"_s && d != u"no"_s)
            return R::failure(u"选项 --double 的值“%1”无效，可用 yes 或 no。"_s.arg(*texts.doubles),
                              ErrorCode::Invalid);
        c.m_doubles = d == u"yes"_s;
    }
    if (texts.route) {
        const auto patterns = routes(subject(u"--route"_s, u"012路"_s, wording), *texts.route);
        if (!patterns)
            return R::failure(patterns);
        c.m_routes = *patterns;
    }
    c.m_group = texts.group;
    return c;
}

// Expects a code from 0 to 99. For 37 the sum is 10, the span 4, the odd count 2, the big count 1,
// and the digits leave 0 and 1 when divided by 3.
bool CodeConditions::accepts(int code) const
{
    const int x = code / 10;
    const int y = code % 10;
    const int bits = 1 << x | 1 << y;
    if (m_sum && !m_sum->contains(x + y))
        return false;
    if (m_span && !m_span->contains(std::abs(x - y)))
        return false;
    if (m_odd && !m_odd->contains(x % 2 + y % 2))
        return false;
    if (m_big && !m_big->contains(int(x >= 5) + int(y >= 5)))
        return false;
    // One shared digit is enough here, while a single shared digit with m_without rejects the
    // code.
    if (m_has && !(bits & m_has))
        return false;
    if (bits & m_without)
        return false;
    if (m_doubles && *m_doubles != (x == y))
        return false;
    // Of two mirrored codes one stays: 37 passes and 73 does not; doubles such as 33 pass.
    if (m_group && x > y)
        return false;
    if (m_routes.empty())
        return true;
    // The patterns are alternatives, so one match suffices: 37 meets both "01" and "0*".
    for (const auto &[tens, units] : m_routes) {
        if ((tens < 0 || tens == x % 3) && (units < 0 || units == y % 3))
            return true;
    }
    return false;
}

std::vector<int> CodeConditions::codes() const
{
    std::vector<int> found;
    for (int code = 0; code < 100; ++code) {
        if (accepts(code))
            found.push_back(code);
    }
    return found;
}

QString CodeConditions::codesText(const std::vector<int> &codes)
{
    QString text;
    for (int code : codes) {
        if (!text.isEmpty())
            text += u' ';
        text += QString::number(code).rightJustified(2, u'0');
    }
    return text;
}
