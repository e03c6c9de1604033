#pragma once

#include "storage/settings/Settings.h"
#include "updater/core/FileList.h"
#include "updater/core/UpdateInstaller.h"

#include <QWidget>
#include <functional>
#include <memory>

class DownloadListModel;
class FileDownloader;
class MessageSeam;
class UpdateQuery;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

namespace Rellix {

// The updater's window: checks the update server, downloads the listed files into download/ and
// installs them when it closes.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // `messages` is the message-box seam; null gives real message boxes.
    explicit Form1(const QString &home, MessageSeam *messages = nullptr, QWidget *parent = nullptr);
    ~Form1() override;

    // How the running main program is ended once every file is downloaded.
    void setMainProgramEnder(std::function<void()> ender) { m_endMainProgram = std::move(ender); }
    // Where the updater runs from (its own folder unless set). A copy installed into a prefix
    // (bin/ beside share/) is updated by whatever installed it: the window says so and neither
    // checks nor downloads.
    void setProgramFolder(const QString &folder);

    QString installedVersion() const { return m_installedVersion; }
    QString newVersion() const { return m_newVersion; }
    const QList<FileEntry> &fileList() const { return m_entries; }
    // The rows of the current (or last) download run, as the list view shows them.
    const DownloadListModel *downloadRows() const { return m_rows; }
    int currentItem() const { return m_currentItem; }
    bool isChecking() const { return m_checking; }
    bool isDownloading() const;
    // What the install on close did.
    const Result<UpdateInstaller::Installed> &installed() const { return m_installed; }

signals:
    // Both fetches of a check have ended (or the check could not start).
    void checkFinished();
    // The download run has gone through every row.
    void downloadFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void PushButton3_Click();
    void PushButton1_Click();
    void Timer1_Timer();
    void Form_Load();
    void Form_Unload();
    void onVersionFound();
    void onQueryFinished();
    void endCheck();
    void onFileStarted(int row);
    void onProgress(int row, qint64 written, qint64 total);
    void onFileFinished(int row, bool complete);
    void onDownloadFinished();
    void showRefusal(const Status &refusal);
    void setFeText(const QString &text);

    Settings m_settings;
    std::unique_ptr<MessageSeam> m_ownMessages;
    MessageSeam *m_messages;
    UpdateQuery *m_query;
    FileDownloader *m_downloader;
    DownloadListModel *m_rows;
    std::function<void()> m_endMainProgram;

    QString m_programFolder;
    QString m_installedVersion;
    QString m_newVersion;
    QString m_server; // the address the last check used
    QList<FileEntry> m_entries;
    // What the current (or last) download run works on; the install uses these.
    QList<FileEntry> m_runEntries;
    QString m_runVersion;
    QString m_runServer;
    int m_currentItem = 0;
    bool m_checking = false;
    bool m_watchDone = false;
    bool m_unloaded = false;
    Result<UpdateInstaller::Installed> m_installed = UpdateInstaller::Installed::Nothing;

    // Controls, named as in the design of the window; their object names are these names.
    QLabel *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *fe = nullptr;
    QTreeView *lv = nullptr; // shows downloadRows()
    QProgressBar *pBar = nullptr;
    QLabel *lbl = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QTimer *Timer1 = nullptr;
};

} // namespace Rellix
