#pragma once

#include "app/core/OmissionGrid.h"
#include "storage/DatabaseHold.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class AnalysisController;
class DrawEntryController;
class FilesController;
class GridController;
class MessageSeam;
class OmissionModel;
class OnlineController;
class UpdateCheck;
class WatchedMessageSeam;
class WindowLayout;
class WindowServices;
struct Form1Ui;

// The main window: the omission grid, the settings column, the file box and the status line.
// The window places the controls and runs the load procedure; each feature's behaviour lives in
// its controller (see the README's "Where things are").
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // `messages` is the message-box seam; null gives real message boxes.
    explicit Form1(const QString &home, MessageSeam *messages = nullptr, QWidget *parent = nullptr);
    ~Form1() override;

    // The load procedure; runs once at construction and again on every click of PushButton4.
    void Form1_Load();
    // Rebuild after new draws (see GridController::Resetfg).
    bool Resetfg();
    // The one update check, 15 s after start: stops the polling and asks the update server.
    void Timer3_Timer();
    // A second start of the installation: the window (or the question it shows) comes forward.
    void bringToFront();

    const OmissionGrid &grid() const;
    OmissionModel *model() const;
    QString lastStoredPeriod() const;
    QString installedVersion() const;
    bool pollingHandedOver() const;
    // The polling (Timer2) and the results page (web1, Timer1).
    OnlineController *online() const { return m_online; }
    UpdateCheck *updateCheck() const;

    // The local date manual entry checks periods against; tests set their own.
    void setToday(std::function<QDate()> today);
    // How closing ends this installation's other copy; tests may replace it.
    void setEndOtherCopies(std::function<void(const QString &home)> end);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControllers(MessageSeam *dialogMessages);
    void connectControllers();

    QString m_home;
    // db.sqlite3 open for the window's life: its stores and reads need not sync the file each.
    DatabaseHold m_databaseHold;
    std::unique_ptr<MessageSeam> m_ownMessages;
    std::unique_ptr<WatchedMessageSeam> m_messages;
    std::unique_ptr<Form1Ui> m_ui;
    std::unique_ptr<WindowLayout> m_layout;
    GridController *m_grid = nullptr;
    FilesController *m_files = nullptr;
    DrawEntryController *m_entry = nullptr;
    OnlineController *m_online = nullptr;
    WindowServices *m_services = nullptr;
    AnalysisController *m_analysis = nullptr;
};
