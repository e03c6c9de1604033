#pragma once

#include "app/core/WindowGaps.h"
#include <QObject>

#include <QStringList>
#include <optional>
#include <tuple>

class GapsDialog;
class OmissionModel;
class QLabel;
class QWidget;

// Missing draws in the window of recent draws: whenever a grid is shown (at start, after a
// catch-up or any new draw), the status line says how many when there are any; a click on it
// lists them.
class GapsReport : public QObject
{
    Q_OBJECT
public:
    GapsReport(QLabel *status, const OmissionModel *model, QWidget *window);

    // The list, opened by a click on the status line.
    void openList();
    // A grid is on screen: counts its missing draws again.
    void gridShown();
    // Periods a catch-up found missing before the draws it stored, which may lie before the
    // window: counted with the window's own from now on.
    void addMissing(const QStringList &periods);

private:
    WindowGaps current();

    QLabel *m_status;
    const OmissionModel *m_model;
    QWidget *m_window;
    GapsDialog *m_dialog = nullptr;
    QStringList m_caughtUp;
    // The window's own gaps and the draws they were counted for (first and last id, count):
    // draws are never changed in place, so the same ids need no new count (验证, a deletion).
    std::optional<std::tuple<qint64, qint64, qsizetype>> m_countedFor;
    WindowGaps m_counted;
};
