#pragma once

#include "storage/settings/Settings.h"

#include <QObject>
#include <QString>
#include <functional>

class MessageSeam;
class QLabel;
class QTextBrowser;
class QTimer;
class QWidget;
class UpdateCheck;

// What the main window takes from the settings files and gives back to the installation: the
// caption with the installed version, the icon, the style sheet, the link to the maker's site
// (Label2) and its hidden page (web), the one update check (Timer3), and the end of this
// installation's other copy when the window closes.
class WindowServices : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QLabel *Label2 = nullptr;
        QTextBrowser *web = nullptr;
        QTimer *Timer3 = nullptr;
    };

    // `questionOpen` tells whether another question of the window is open; the update offer waits
    // until none is.
    WindowServices(const QString &home, MessageSeam &messages, QWidget &window,
                   const Controls &controls, std::function<bool()> questionOpen);

    static QString baseCaption();
    QString installedVersion() const { return m_installedVersion; }
    UpdateCheck *updateCheck() const { return m_updateCheck; }

    // Load procedure: the version and caption; later the icon, the style sheet and the link; last
    // the maker's page.
    void loadCaption();
    void loadLook();
    void loadMakerPage();

    // The one update check, 15 s after start.
    void Timer3_Timer();

    // Ends the copy of the main program that holds the lock of the installation `home`, unless
    // that is this process.
    static void endOtherRunningCopies(const QString &home);
    // How closing ends the other copy; tests may replace it.
    void setEndOtherCopies(std::function<void(const QString &home)> end)
    {
        m_endOtherCopies = std::move(end);
    }
    void windowClosing();

signals:
    // The update check is starting: the polling does not run on past this point.
    void updateCheckStarting();

private:
    void openMakerSite();

    QString m_home;
    Settings m_settings;
    QWidget &m_window;
    Controls m_c;
    UpdateCheck *m_updateCheck;
    QString m_installedVersion;
    std::function<void(const QString &)> m_endOtherCopies = endOtherRunningCopies;
};
