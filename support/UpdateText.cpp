#include "support/UpdateText.h"

using namespace Qt::StringLiterals;

namespace UpdateText {

QString versionPrefix()
{
    return u"jlo_7dmv-"_s;
}

QString versionTextPath()
{
    return u"/jlo_7dmv_UP.txt"_s;
}

QString fileListPath()
{
    return u"/download/jlo_7dmv_up/readme.txt"_s;
}

QString filesPath()
{
    return u"/download/jlo_7dmv_up/"_s;
}

QString url(const QString &server, const QString &path)
{
    QString base = server.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

qsizetype markerPosition(const QString &text, const QString &installedVersion)
{
    return text.indexOf(versionPrefix() + installedVersion, 0, Qt::CaseSensitive) + 1;
}

std::optional<Offer> newerVersion(const QString &text, const QString &installedVersion)
{
    const qsizetype position = markerPosition(text, installedVersion);
    const qsizetype prefixLength = versionPrefix().size();
    if (position <= prefixLength)
        return std::nullopt;
    return Offer{text.mid(prefixLength, 7), text.left(position - 1)};
}

bool isVersion(const QString &version)
{
    if (version.size() != 7)
        return false;
    for (const QChar c : version) {
        const bool plain = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                           (c >= u'A' && c <= u'Z') || c == u'.' || c == u'-' || c == u'_';
        if (!plain)
            return false;
    }
    return true;
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Negative, 0 or positive as a comes before, with or after b.
int compareVersions(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype si = i;
            const qsizetype sj = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            QStringView x = QStringView(a).mid(si, i - si);
            QStringView y = QStringView(b).mid(sj, j - sj);
            while (x.size() > 1 && x.front() == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    return int(a.size() - i) - int(b.size() - j);
}

} // namespace

bool isNewer(const QString &candidate, const QString &installed)
{
    return compareVersions(candidate, installed) > 0;
}

QString notAVersionText()
{
    return u"版本文本中的新版本号不是有效的版本号（7 个字母、数字、点、减号或下划线），没有安装任何文件。"_s;
}

QString notNewerText(const QString &candidate, const QString &installed)
{
    return u"版本文本中的版本 %1 不比已安装的版本 %2 新，没有安装任何文件。"_s.arg(candidate,
                                                                                   installed);
}

} // namespace UpdateText
