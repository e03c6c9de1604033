/*
 * Publishes generated lottery draws as two GBK documents, a tab-separated list and an HTML table.
 * A timer adds a draw to the stream and then signals it, while the HTTP handlers read the same
 * stream and rebuild their document on every request, so a reply shows whatever has been published
 * by then. The static builders take the draws oldest first and walk them backwards.
 */
#include "tools/site/ResultsSite.h"

#include "support/TextCodec.h"
#include "tools/site/HttpServer.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The draws of a day are ten minutes apart from ten past midnight.
QString drawTime(const QString &period)
{
    // The last three characters are the draw number: 007 gives 70 minutes and 01:10, 144 gives
    // 1440 and wraps to 00:00.
    const int minutes = period.right(3).toInt() * 10;
    return QString::number(minutes / 60 % 24).rightJustified(2, u'0') + u':' +
           QString::number(minutes % 60).rightJustified(2, u'0');
}

QString withCommas(const QString &digits)
{
    QStringList parts;
    for (QChar c : digits)
        parts << QString(c);
    return parts.join(u',');
}

} // namespace

ResultsSite::ResultsSite(quint64 seed, QObject *parent)
    : QObject(parent), m_stream(seed), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_stream.publish();
        if (!m_stream.draws().isEmpty())
            emit published(m_stream.draws().last());
    });
}

void ResultsSite::install(HttpServer &server)
{
    // The handlers keep a plain `this`, so the site has to outlive the last request the server
    // answers.
    server.route(DrawListPath, [this](const HttpServer::Request &) {
        HttpServer::Response r;
        r.contentType = "text/plain; charset=gb2312";
        r.body = drawListText(m_stream.draws());
        return r;
    });
    server.route(ResultsPagePath, [this](const HttpServer::Request &) {
        HttpServer::Response r;
        r.contentType = "text/html; charset=gb2312";
        r.body = resultsPage(m_stream.draws());
        return r;
    });
}

void ResultsSite::setInterval(int seconds)
{
    // Negative seconds count as 0 and stop the timer; a positive value restarts a running one.
    m_interval = qMax(0, seconds);
    if (m_interval > 0)
        m_timer->start(m_interval * 1000);
    else
        m_timer->stop();
}

QByteArray ResultsSite::drawListText(const QList<Draw> &oldestFirst, int lines)
{
    QStringList out;
    for (qsizetype i = oldestFirst.size() - 1; i >= 0 && out.size() < lines; --i) {
        const Draw &d = oldestFirst[i];
        // Period 20240105-007 is listed as 240105007 with the day 2024-01-05.
        const QString shortPeriod = d.period.mid(2, 6) + d.period.right(3);
        const QString day =
            d.period.left(4) + u'-' + d.period.mid(4, 2) + u'-' + d.period.mid(6, 2);
        // The row number fills %1 first, so the four-argument call fills %2 to %5.
        out << u"%1\t%2\t%3\t%4 %5"_s.arg(out.size() + 1)
                   .arg(shortPeriod, withCommas(d.digits), day, drawTime(d.period));
    }
    return TextCodec::toGbk(out.join(u"\r\n"_s));
}

QString ResultsSite::pageRow(const Draw &draw)
{
    // From the result's first comma-separated digit to the period text: 9 + 22 + 7 + 23 = 61
    // characters; the Chinese pair makes the step count characters, not bytes.
    QString row = u"<tr><td class=\"haoma\">"_s + withCommas(draw.digits) +
                  u"</td><td class=\"time\">"_s + drawTime(draw.period) + u"开奖"_s +
                  u"</td><td class=\"qihao\">"_s + draw.period + u"</td>"_s;
    // The markup between the period and these cells holds no digit, so the result's digits are the
    // first ones after the period.
    for (QChar c : draw.digits)
        row += u"<td class=\"ball\">"_s + c + u"</td>"_s;
    return row + u"</tr>\r\n"_s;
}

QByteArray ResultsSite::resultsPage(const QList<Draw> &oldestFirst, int rows)
{
    QString html =
        u"<!DOCTYPE html>\r\n<html><head>"
        u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
        u"<title>时时彩开奖号码</title></head>\r\n<body>\r\n"
        u"<h2>最近开奖号码</h2>\r\n<table class=\"kj\">\r\n"
        u"<tr><th>开奖号码</th><th>时间</th><th>期号</th><th colspan=\"5\">号码</th></tr>\r\n"_s;
    int shown = 0;
    for (qsizetype i = oldestFirst.size() - 1; i >= 0 && shown < rows; --i, ++shown)
        html += pageRow(oldestFirst[i]);
    html += u"</table>\r\n</body></html>\r\n"_s;
    return TextCodec::toGbk(html);
}
