#pragma once

#include "support/Fetch.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// HTTP GET of small text documents, never blocking the window, and opening pages in the browser.
// Every request is bounded: in time from sending to the last byte, and in the size of its answer.
class NetC : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = Fetch::DefaultTimeoutMs;
    // The documents read here are a few hundred kilobytes at most; a longer answer is given up
    // while it arrives, so that a hostile server cannot fill the memory.
    static constexpr qint64 MaxAnswerBytes = 4 * 1024 * 1024;

    explicit NetC(QObject *parent = nullptr);
    ~NetC() override;

    // A request not complete after this long (at least 1 ms) is given up, however slowly its
    // answer still arrives.
    void setTimeoutMs(int ms);
    int timeoutMs() const { return m_timeoutMs; }

    // Raw body; ok is false on a network error, a time-out, an answer above MaxAnswerBytes or a
    // non-2xx status (body kept). done runs later on context's thread, never when context (or
    // this object) is gone first.
    void fetch(const QString &url, QObject *context, std::function<void(const FetchResult &)> done);
    // The body decoded with the named character set; empty text on any failure, an error status
    // included (callers look for markers and treat empty text as a document without them).
    void GetBodyFormUrl(const QString &url, const QString &charset, QObject *context,
                        std::function<void(const QString &)> done);

    // Blocking forms for the command line only (they run a local event loop).
    FetchResult fetchBlocking(const QString &url);
    QString GetBodyFormUrlBlocking(const QString &url, const QString &charset);
    // One blocking fetch with a NetC of its own: the command line's Fetch::Blocking.
    static FetchResult fetchOnce(const QString &url, int timeoutMs);
    // The Fetch::Source of a program linked with this part: it always has the fetch.
    static Result<Fetch::Blocking> linkedFetch() { return Fetch::Blocking(&NetC::fetchOnce); }

    // Opens the address in the user's browser; nothing for an empty or non-http(s) address.
    // Defined in support_gui.
    static bool NavigateUrl(const QString &url);

private:
    static QString BytesToText(const QByteArray &bytes, const QString &charset);

    QNetworkAccessManager *m_manager;
    int m_timeoutMs = DefaultTimeoutMs;
};
