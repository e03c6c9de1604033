/*
 * Extracts text in one forward scan, without building a document tree. Tags and white space write
 * nothing themselves: they raise a pending gap, which is written just before the next visible
 * character. This merges neighbouring gaps into one and leaves none at the start or end of the
 * page. Entities are decoded on the way, and the scan stops once enough characters are collected.
 */
#include "app/core/PageText.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PageText {

namespace {

// The order matters: std::max picks the stronger gap, so a break wins over a blank.
enum class Gap { None, Blank, Break };

// The tag's name in lower case, without a leading slash.
QString tagName(QStringView tag)
{
    if (tag.startsWith(u'/'))
        tag = tag.mid(1);
    // Stops at the first other character, so "/TD class=x" gives "td" and "br/" gives "br"; a tag
    // such as "!--" gives an empty name and leaves no gap.
    qsizetype n = 0;
    while (n < tag.size() && tag[n].isLetterOrNumber())
        ++n;
    return tag.left(n).toString().toLower();
}

// What a tag leaves in the text: a line break after a block, a blank between cells, nothing
// for the inline ones.
Gap gapOf(const QString &name)
{
    static const QStringList blocks = {u"br"_s,    u"p"_s,     u"div"_s, u"tr"_s, u"li"_s,
                                       u"table"_s, u"title"_s, u"h1"_s,  u"h2"_s, u"h3"_s,
                                       u"h4"_s,    u"h5"_s,    u"h6"_s};
    if (blocks.contains(name))
        return Gap::Break;
    return name == u"td" || name == u"th" ? Gap::Blank : Gap::None;
}

// The character of an entity at `at`, and its length; none for an unknown one.
std::pair<QChar, qsizetype> entity(const QString &html, qsizetype at)
{
    static const std::pair<QString, QChar> known[] = {{u"&nbsp;"_s, u' '}, {u"&amp;"_s, u'&'},
                                                      {u"&lt;"_s, u'<'},   {u"&gt;"_s, u'>'},
                                                      {u"&quot;"_s, u'"'}, {u"&#39;"_s, u'\''}};
    for (const auto &[name, c] : known) {
        if (QStringView(html).mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return {c, name.size()};
    }
    // Takes only the ampersand, so the rest of an unknown entity is read on as plain text.
    return {u'&', 1};
}

} // namespace

QString of(const QString &html, qsizetype maxChars)
{
    QString out;
    Gap gap = Gap::None;
    auto put = [&](QChar c) {
        // "a</p> <p>b" has two breaks and a blank pending at "b", and gives one line break between
        // the letters.
        if (!out.isEmpty() && gap != Gap::None)
            out += gap == Gap::Break ? u'\n' : u' ';
        gap = Gap::None;
        out += c;
    };
    for (qsizetype i = 0; i < html.size() && out.size() < maxChars; ++i) {
        const QChar c = html[i];
        if (c == u'<') {
            // A "<" that is never closed ends the text.
            const qsizetype end = html.indexOf(u'>', i);
            if (end < 0)
                break;
            const QString name = tagName(QStringView(html).mid(i + 1, end - i - 1));
            i = end;
            // The content of these elements is skipped up to their closing tag, since it may hold
            // "<" that opens no tag. A self-closed one has no content to skip.
            if ((name == u"script" || name == u"style") && html[end - 1] != u'/') {
                const qsizetype close = html.indexOf(u"</"_s + name, end, Qt::CaseInsensitive);
                // Lands on the ">" of the closing tag, which the loop then steps past; without a
                // closing tag the rest of the page is dropped.
                i = close < 0 ? html.size() : html.indexOf(u'>', close);
                if (i < 0)
                    break;
            }
            gap = std::max(gap, gapOf(name));
        } else if (c.isSpace()) {
            gap = std::max(gap, Gap::Blank);
        } else if (c == u'&') {
            const auto [decoded, length] = entity(html, i);
            // One less than the length, because the loop adds the last step.
            i += length - 1;
            // A decoded blank joins the pending gap, so runs of &nbsp; shrink like other white
            // space.
            if (decoded == u' ')
                gap = std::max(gap, Gap::Blank);
            else
                put(decoded);
        } else {
            put(c);
        }
    }
    // The last put may add a gap and a character, one more than allowed.
    return out.left(maxChars);
}

} // namespace PageText
