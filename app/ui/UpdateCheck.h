#pragma once

#include "storage/settings/Settings.h"

#include <QObject>
#include <QString>
#include <functional>

class MessageSeam;
class NetC;

// The main program's one look at the update server after start: offers a newer version listed
// above the installed one and, when the user agrees, starts the updater beside the program.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    // InstalledCopy: a newer version was found for a copy that its package manager updates.
    // Disabled: this build asks no update server (QIVTESK_UPDATE_CHECK=OFF).
    // BadKey: UpdateKey cannot be read (said to the user). NotSigned: a key is in force and the
    // version text's signature is missing or wrong. NotNewer: the offered version is no version,
    // or not newer than the installed one.
    enum class Outcome {
        NotConfigured,
        NoUpdate,
        Declined,
        UpdaterStarted,
        UpdaterNotStarted,
        InstalledCopy,
        Disabled,
        BadKey,
        NotSigned,
        NotNewer
    };
    Q_ENUM(Outcome)

    UpdateCheck(const Settings &settings, MessageSeam &messages, QObject *parent = nullptr);

    // The folder that holds the updater; the running program's folder unless set.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString updaterPath() const;
    // Whether another question of the window is open; the offer waits until none is.
    void setQuestionOpen(std::function<bool()> open) { m_questionOpen = std::move(open); }
    static QString updaterFileName();
    // Packagers build without the check; the program sets this once at start.
    static void setEnabledInBuild(bool enabled);

    // Asynchronous; ends with finished(). Nothing is fetched when UpdateServer is empty.
    void run(const QString &installedVersion);
    bool isRunning() const { return m_running; }

signals:
    void finished(UpdateCheck::Outcome outcome);

private:
    void onVersionText(const FetchResult &r, const QString &installedVersion);
    void onSignature(const FetchResult &r, const QString &newVersion);
    // Runs `show` once no other question of the window is open.
    void whenNoQuestion(std::function<void()> show);
    void offer(const QString &newVersion);
    void finish(Outcome outcome);
    bool startUpdater() const;

    Settings m_settings;
    MessageSeam &m_messages;
    NetC *m_net;
    QString m_programFolder;
    std::function<bool()> m_questionOpen;
    bool m_running = false;
    UpdateSignature::Trust m_trust;
    QByteArray m_versionText; // as served, for its signature
};
