#pragma once

#include "app/core/DatabaseWrite.h"
#include "storage/Draw.h"
#include "storage/settings/Settings.h"
#include "support/Result.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class GridController;
class MessageSeam;
class QLineEdit;
class QPushButton;

// The draws and settings typed into the settings column: a draw of the user's own (period and
// result, stored with the red +) and the refresh interval of the results page (saved with its +).
class DrawEntryController : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        std::array<QLineEdit *, 2> fe3{}; // period, result
        QPushButton *PushButton7 = nullptr;
        QLineEdit *interval = nullptr; // fe2(5)
        QPushButton *PushButton5 = nullptr;
    };

    // `grid` shows the newest draw, which an entry continues from.
    DrawEntryController(const QString &home, MessageSeam &messages, const GridController &grid,
                        const Controls &controls, QObject *parent = nullptr);

    // The local date periods are checked against; tests set their own.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // Load procedure: the interval in force into fe2(5); gives it in milliseconds for Timer1.
    int loadInterval();
    // Takes the stored draw of the period out, once the user has confirmed it by its period.
    void removeDraw(const QString &period);

signals:
    // A typed draw is to be stored off the window's thread; a click meanwhile waits for it.
    void writeRequested(const DatabaseWrite &write);
    // A typed draw is stored: the grid is to follow it.
    void drawStored();
    // A stored draw was taken out: the grid is to be read again.
    void drawRemoved();

private:
    void storeManualDraw();
    void manualDrawStored(const QString &period, const Result<QList<Draw>> &stored);
    void saveRefreshInterval();
    void refuse(const QString &message, bool showInForce);

    QString m_home;
    Settings m_settings;
    MessageSeam &m_messages;
    Controls m_c;
    const GridController &m_grid;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    bool m_storing = false;
    bool m_clickedMeanwhile = false;
};
