#pragma once

#include "tools/site/DrawStream.h"

#include <QByteArray>
#include <QObject>

class HttpServer;
class QTimer;

// The two lottery results sites on one local server: the draw list text and the results page,
// both built from a draw stream that gains a draw every interval.
class ResultsSite : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *DrawListPath = "/static/public/ssc/txt/opencode/29.txt";
    static constexpr const char *ResultsPagePath = "/haoma/cqssc/list/120.aspx";
    // Draws shown by each document, newest first.
    static constexpr int ListLines = 120;
    static constexpr int PageRows = 120;

    explicit ResultsSite(quint64 seed = 1, QObject *parent = nullptr);

    DrawStream &stream() { return m_stream; }
    void install(HttpServer &server);

    // A new draw every `seconds`; 0 stops the stream.
    void setInterval(int seconds);
    int interval() const { return m_interval; }

    // Lines "n<TAB>yymmddnnn<TAB>d,d,d,d,d<TAB>yyyy-MM-dd HH:mm" joined by CR LF, newest first.
    static QByteArray drawListText(const QList<Draw> &oldestFirst, int lines = ListLines);
    // The page in GBK: per draw, newest first, the result with commas 61 characters before the
    // period text and its digits as the first digits after it.
    static QByteArray resultsPage(const QList<Draw> &oldestFirst, int rows = PageRows);
    // One table row of the page.
    static QString pageRow(const Draw &draw);

signals:
    void published(const Draw &draw);

private:
    DrawStream m_stream;
    QTimer *m_timer;
    int m_interval = 0;
};
