#pragma once

#include "app/core/DatabaseWrite.h"
#include "app/core/Polling.h"
#include "storage/Draw.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class MessageSeam;
class NetC;
class QLabel;
class QProgressBar;
class QTextBrowser;
class QTimer;

// The online paths of the main window: the polling driven by Timer2 (catch up the draws made
// while the program was closed, ask, store, hand over) and the results page shown in web1,
// reloaded by Timer1, whose every completed load imports the next expected draw. Requests never
// block; a path that is waiting for an answer or showing a message box ignores its own ticks.
class OnlineController : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QTimer *Timer1 = nullptr;
        QTimer *Timer2 = nullptr;
        QTextBrowser *web1 = nullptr;
        QLabel *Label5 = nullptr;
        QProgressBar *pbar = nullptr;
    };

    // Timer2's rhythm while the polling catches up.
    static constexpr int PollingIntervalMs = 2000;

    OnlineController(const QString &home, MessageSeam &seam, const Controls &controls,
                     QObject *parent = nullptr);
    ~OnlineController() override;

    bool handedOver() const { return m_handedOver; }
    // Every draw read from the draw list text, in the order the ticks read them.
    const QList<Draw> &fg1() const { return m_fg1; }
    bool pollPending() const { return m_pollBusy; }
    bool pagePending() const { return m_pageBusy; }

    // Load procedure: point web1 at the results page (its completed load runs the import) and
    // enable Timer2 exactly while the polling has not handed over.
    void navigateResultsPage();
    void armPolling();
    // How often Timer1 reloads the results page (the load procedure reads it from xdt.txt).
    void setReloadInterval(int ms);
    // The update check is starting: the polling does not run on past it.
    void stopPolling();
    // The grid on screen changed: Label5 shows its newest draw.
    void showGridStatus(const QString &text);

    // One tick of each timer.
    void pollTick();
    void reloadPage();

signals:
    // The draw a page load found is to be stored off the window's thread; the load is finished
    // once what the write returns has run.
    void writeRequested(const DatabaseWrite &write);
    // Draws were stored: the grid is to follow them.
    void drawsStored();
    // A tick or a page load has run to its end (stored, shown, failed or ignored nothing).
    void pollFinished();
    void pageFinished();
    // A catch-up stored draws after a gap the draw list no longer reaches back to: the missing
    // periods, as --gaps writes them.
    void missingDraws(const QStringList &periods);

private:
    void onDrawList(const FetchResult &answer);
    void runStep(const Polling::Step &step);
    static QString failureStatus(Polling::Failure failure);
    void finishPoll(const Polling::Step &step);
    // The failure message, the reason in the status label and its tip.
    void failPoll(const QString &status, const QString &why);
    void endPoll();
    void handOver();
    void onPage(const FetchResult &answer);
    // False when it asked for no write: the load is finished.
    bool importPage(const QString &html, const QString &loadError);
    void pageStored(const Result<QList<Draw>> &stored);
    void finishPage();
    void setStatus(const QString &text, const QString &toolTip = QString());

    QString m_home;
    MessageSeam &m_seam;
    Controls m_c;
    NetC *m_net;
    QList<Draw> m_fg1;
    bool m_handedOver = false;
    bool m_pollBusy = false;
    bool m_pageBusy = false;
};
