#include "UpdateText.h"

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

} // namespace UpdateText
