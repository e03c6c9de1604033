/*
 * Builds a document's address from a base address and a fixed path. The settings overload picks
 * the base for the source and leaves the checks and the wording of problems to the other one.
 */
#include "app/core/Sources.h"

#include "storage/settings/Settings.h"
#include "support/Fetch.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace Sources {

Result<QString> address(const QString &base, Source source, Problem *problem)
{
    const bool list = source == Source::DrawList;
    const QString key = list ? u"DrawListSite"_s : u"ResultsSite"_s;
    const QString what = list ? u"开奖列表网址"_s : u"开奖网页网址"_s;
    QString b = base.trimmed();
    while (b.endsWith(u'/'))
        b.chop(1);
    Problem p;
    if (b.isEmpty()) {
        p.status = u"未设置"_s + what;
    } else {
        if (!Fetch::isWebAddress(QUrl(b, QUrl::StrictMode)))
            p.status = what + u"有误"_s;
    }
    if (p.status.isEmpty())
        return b + QString::fromUtf16(list ? DrawListPath : ResultsPagePath);
    p.hint = u"请在 info.ini 的 [sys] 节中设置 %1，例如 %1=http://127.0.0.1:8080"_s.arg(key);
    // Filled on failure only; after a success the caller's object is unchanged.
    if (problem)
        *problem = p;
    return Result<QString>::failure(p.status + u"："_s + p.hint);
}

Result<QString> address(const Settings &settings, Source source, Problem *problem)
{
    return address(source == Source::DrawList ? settings.drawListSite() : settings.resultsSite(),
                   source, problem);
}

} // namespace Sources
