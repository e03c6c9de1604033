#pragma once

#include "OmissionGrid.h"
#include "Settings.h"

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class FrozenTableView;
class MessageSeam;
class OmissionModel;
class OnlineController;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QTimer;
class UpdateCheck;
class WatchedMessageSeam;

// The main window: the omission grid, the settings column, the file box and the status line.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // `messages` is the message-box seam; null gives real message boxes.
    explicit Form1(const QString &home, MessageSeam *messages = nullptr, QWidget *parent = nullptr);
    ~Form1() override;

    static QString baseCaption();

    // The load procedure; runs once at construction and again on every click of PushButton4.
    void Form1_Load();
    // Full build for the count in fe2[4]: every stored file at positions 4 and 5. False (grid
    // unchanged) on failure.
    bool buildGrid();
    // Rebuild after new draws, for the count, range and pair of the grid on screen (never the
    // boxes, which may be half typed); markers, the current cell and the selection kept.
    bool Resetfg();
    // The one update check, 15 s after start: stops the polling and asks the update server.
    void Timer3_Timer();
    UpdateCheck *updateCheck() const { return m_updateCheck; }

    const OmissionGrid &grid() const;
    OmissionModel *model() const { return m_model; }
    QString lastStoredPeriod() const;
    QString installedVersion() const { return m_installedVersion; }
    bool pollingHandedOver() const;
    // The polling (Timer2) and the results page (web1, Timer1).
    OnlineController *online() const { return m_online; }
    const Settings &settings() const { return m_settings; }
    MessageSeam &messages() const { return *m_messages; }

    // Controls, named as in the design of the window.
    FrozenTableView *fg = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    std::array<QLabel *, 3> Label3{};
    std::array<QLineEdit *, 6> fe2{}; // indices 2 to 5 are used
    std::array<QLineEdit *, 2> fe3{};
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton4 = nullptr;
    QPushButton *PushButton5 = nullptr;
    QPushButton *PushButton7 = nullptr;
    QComboBox *cbx1 = nullptr;
    QComboBox *cbx2 = nullptr;
    QLabel *Label8 = nullptr;
    QPlainTextEdit *fe = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QProgressBar *pbar = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QTextBrowser *web1 = nullptr;
    QTextBrowser *web = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QMenu *menuoffg = nullptr;
    QAction *delthis = nullptr;

    // Number files: Form1Files.cpp.
    void showCurrentFile();
    void showFileRange();
    // Whether a right button released on this cell opens menuoffg.
    bool menuWantedAt(int gridRow, int column) const;
    void toggleCurrentMarker();
    void deleteCurrentFile();
    void addCustomFile();
    // Manual draw and refresh interval: Form1Draws.cpp.
    void storeManualDraw();
    void saveRefreshInterval();
    // The local date manual entry checks periods against; tests set their own.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // Window services: Form1Services.cpp.
    void loadMakerPage();
    void openMakerSite();
    // Ends the copy of the main program that holds the lock of the installation `home`, unless
    // that is this process.
    static void endOtherRunningCopies(const QString &home);
    // How closing ends the other copy; tests may replace it.
    void setEndOtherCopies(std::function<void(const QString &home)> end)
    {
        m_endOtherCopies = std::move(end);
    }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createOnline();
    void recordBaselines();
    void applyLayout();
    void onSelectionModeChosen(int index);
    void connectFileHandlers();
    void connectDrawHandlers();
    void connectServices();
    void loadCaption();
    void loadServices();
    void makeCellCurrent(int gridRow, int column);
    void rightRelease(const QPoint &globalPos);
    bool showFullBuild();
    // keepSelection: a rebuild after new draws, which keeps the current cell and the selection.
    void showGrid(OmissionGrid grid, bool keepSelection);
    void showNewestDraw(int sideways);

    QString m_home;
    Settings m_settings;
    std::unique_ptr<MessageSeam> m_ownMessages;
    std::unique_ptr<WatchedMessageSeam> m_watched;
    MessageSeam *m_messages;
    OmissionModel *m_model;
    UpdateCheck *m_updateCheck = nullptr;
    QString m_installedVersion;
    OnlineController *m_online = nullptr;
    std::function<void(const QString &)> m_endOtherCopies = endOtherRunningCopies;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    QPoint m_rightCell{-1, -1}; // grid column and row of the last right press
    qint64 m_drawCount = 120;   // recent draws of the grid on screen, as the last load asked

    // Sizes taken at load; every resize is measured from them.
    struct Baselines
    {
        QSize window;
        QSize grid;
        int boxLeft = 0;
        int boxHeight = 0;
        int textHeight = 0;
        int statusTop = 0;
        int label6Top = 0;
        int label7Top = 0;
    } m_base;
    bool m_haveBaselines = false;
};
