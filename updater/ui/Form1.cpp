/*
 * Runs the update in a window, in three stages: a check, a download and, on closing, the install.
 * The check's result is kept in m_entries, m_newVersion and m_server; starting a download copies
 * these into the m_run members, which the later stages use. While files arrive, Timer1 watches for
 * the last row to complete, then checks the download and ends the main program. The files are put
 * in place when the window closes, so closing is part of the update and not a way to drop it.
 */
#include "updater/ui/Form1.h"

#include "support/InstallationFiles.h"
#include "support/InstallationFolder.h"
#include "support/InstallationLock.h"
#include "support/UpdateText.h"
#include "support/gui/ClsIcon.h"
#include "support/ui/QtMessageSeam.h"
#include "support/ui/Twips.h"
#include "updater/core/DownloadCheck.h"
#include "updater/core/FileDownloader.h"
#include "updater/core/InstallPlan.h"
#include "updater/core/UpdateQuery.h"
#include "updater/ui/DownloadListModel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <climits>

using namespace Qt::StringLiterals;

namespace Rellix {

namespace {

// Texts are put together with this line end, and setFeText() converts it for display.
const QString crlf = u"\r\n"_s;

} // namespace

Form1::Form1(const QString &home, MessageSeam *messages, QWidget *parent)
    : QWidget(parent), m_settings(home), m_query(new UpdateQuery(m_settings, this)),
      m_downloader(new FileDownloader(this)), m_rows(new DownloadListModel(this)),
      m_endMainProgram([this] { InstallationLock::endHolder(m_settings.home()); })
{
    // A seam passed in stays with the caller and has to outlive the window; without one the window
    // makes and owns its own.
    if (!messages) {
        m_ownMessages = std::make_unique<QtMessageSeam>(this);
        messages = m_ownMessages.get();
    }
    m_messages = messages;
    // The controls have to exist before the connections below, and Form_Load() comes last because
    // it fills them.
    createControls();

    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    // Leaving by the button is the same as closing the window, so it also goes through
    // closeEvent() and installs a finished download.
    connect(PushButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(m_query, &UpdateQuery::versionFound, this, &Form1::onVersionFound);
    connect(m_query, &UpdateQuery::finished, this, &Form1::onQueryFinished);
    connect(m_downloader, &FileDownloader::fileStarted, this, &Form1::onFileStarted);
    connect(m_downloader, &FileDownloader::progress, this, &Form1::onProgress);
    connect(m_downloader, &FileDownloader::fileFinished, this, &Form1::onFileFinished);
    connect(m_downloader, &FileDownloader::writeFailed, this, [this] {
        m_messages->show(MessageSeam::Icon::Information, u"网络状态异常，请检查网络后再试！"_s);
    });
    connect(m_downloader, &FileDownloader::finished, this, &Form1::onDownloadFinished);

    Form_Load();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    setObjectName(u"Rellix"_s);
    setWindowTitle(u"Brimwell-Rellix"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips(0, 0, 6675, 3825).size());

    Picture1 = new QLabel(this);
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setGeometry(twips(120, 120, 2055, 3615));
    Picture1->setStyleSheet(
        u"QLabel#Picture1 { background: qlineargradient(x1:0, y1:0, x2:0, "
        "y2:1, stop:0 #7a0d0d, stop:0.6 #c0392b, stop:1 #f0b27a); color: white; }"_s);
    Label1 = new QLabel(u"Brimwell"_s, Picture1);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(twips(1200, 3280, 735, 255));
    Label1->setStyleSheet(u"color: white;"_s);
    // The two narrow labels were placed for a small bitmap font.
    QFont small = font();
    small.setPixelSize(11);
    Label1->setFont(small);

    fe = new QPlainTextEdit(this);
    fe->setObjectName(u"fe"_s);
    fe->setGeometry(twips(2280, 120, 4335, 2655));
    fe->setReadOnly(true);
    fe->setFrameShape(QFrame::Box);
    fe->setTabChangesFocus(true);
    fe->setAccessibleName(u"更新说明"_s);

    lv = new QTreeView(this);
    lv->setObjectName(u"lv"_s);
    // The list takes the same place as the notes. It starts hidden, and a download swaps the two.
    lv->setGeometry(twips(2280, 120, 4335, 2655));
    lv->setRootIsDecorated(false);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setModel(m_rows);
    lv->setAccessibleName(u"下载文件列表"_s);
    lv->hide();

    pBar = new QProgressBar(this);
    pBar->setObjectName(u"pBar"_s);
    pBar->setGeometry(twips(2280, 2880, 3495, 255));
    pBar->setTextVisible(false);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    pBar->setAccessibleName(u"下载进度"_s);

    lbl = new QLabel(u"0.00%"_s, this);
    lbl->setObjectName(u"lbl"_s);
    lbl->setGeometry(twips(5880, 2880, 735, 255));
    lbl->setFont(small);

    PushButton3 = new QPushButton(u"检查更新"_s, this);
    PushButton3->setObjectName(u"PushButton3"_s);
    PushButton3->setGeometry(twips(2280, 3240, 1455, 495));
    PushButton1 = new QPushButton(u"开始下载"_s, this);
    PushButton1->setObjectName(u"PushButton1"_s);
    PushButton1->setGeometry(twips(3840, 3240, 1455, 495));
    // Stays off until a check has found an update.
    PushButton1->setEnabled(false);
    PushButton2 = new QPushButton(u"退    出"_s, this);
    PushButton2->setObjectName(u"PushButton2"_s);
    PushButton2->setAccessibleName(u"退出"_s);
    PushButton2->setGeometry(twips(5400, 3240, 1215, 495));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // In milliseconds. The timer is started by a download, not here.
    Timer1->setInterval(10);

    // Puts the middle of the window on the middle of the usable screen area: with an area of 1920
    // x 1080 at the origin and a window of 400 x 200, (959, 539) minus (199, 99) gives (760, 440).
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void Form1::Form_Load()
{
    // A missing or small icon file leaves the window its own icon.
    ClsIcon icon;
    icon.LoadFromFile(m_settings.filePath(InstallationFiles::icon()));
    icon.SetWndIcon(this, InstallationFiles::WindowIconIndex);

    // One width per column, in the order of DownloadListModel::Column.
    const int widths[DownloadListModel::ColumnCount] = {600, 1800, 1000, 800};
    for (int i = 0; i < DownloadListModel::ColumnCount; ++i)
        lv->setColumnWidth(i, twips(widths[i]));

    // Read once; later checks in this window compare with this value.
    m_installedVersion = m_settings.version();
    setProgramFolder(QCoreApplication::applicationDirPath());
}

// In a copy installed into a prefix the notes field explains why and the check button is off. Both
// click handlers test the folder again, so they do not rely on the button state.
void Form1::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
    const bool installed = InstallationFolder::isInstalledPrefix(folder);
    if (installed)
        setFeText(InstallationFolder::installedCopyText(folder));
    PushButton3->setEnabled(!installed);
}

bool Form1::isDownloading() const
{
    return m_downloader->isRunning();
}

void Form1::setFeText(const QString &text)
{
    QString shown = text;
    shown.replace(crlf, u"\n"_s);
    fe->setPlainText(shown);
}

void Form1::PushButton3_Click()
{
    if (m_checking || isDownloading() || InstallationFolder::isInstalledPrefix(m_programFolder))
        return;
    // Set before start(), which can finish before it returns. endCheck() has then already cleared
    // the flag, and setting it afterwards would block every later check.
    m_checking = true;
    PushButton3->setEnabled(false);
    m_query->start(m_installedVersion);
}

// Shows the notes while the list is still being read. The download button has to wait for
// onQueryFinished(), which knows the entries.
void Form1::onVersionFound()
{
    const UpdateQuery::Update &update = m_query->update();
    QString text = u"发现新版本，版本号为："_s + update.newVersion + crlf + crlf + update.notes +
                   crlf + crlf + u"点击【开始下载】更新软件"_s;
    // Said once, with the notes: nothing vouches for where an unsigned update comes from.
    if (!update.isSigned)
        text += crlf + crlf + UpdateQuery::notSignedText();
    setFeText(text);
}

void Form1::onQueryFinished()
{
    const UpdateQuery::Update &update = m_query->update();
    const Result<UpdateQuery::Answer> &result = m_query->result();
    // A server that cannot be reached says nothing about an update found earlier, so the stored
    // entries and the download button stay as they are.
    if (!result && result.errorCode() == ErrorCode::Unreachable) {
        setFeText(u"软件无更新"_s + crlf + result.error());
    } else if (!result) {
        // Nothing of a refused update may be started: not this list, nor one an earlier check
        // found.
        m_newVersion.clear();
        m_entries.clear();
        PushButton1->setEnabled(false);
        setFeText(result.error());
    } else if (*result == UpdateQuery::Answer::NoUpdate) {
        setFeText(u"软件无更新"_s);
    } else {
        m_newVersion = update.newVersion;
        m_server = m_query->server();
        // An empty or unreachable unsigned list keeps what an earlier check found.
        if (!update.entries.isEmpty() || update.isSigned)
            m_entries = update.entries;
        // Also enabled when the list is empty; the click then reports that there is nothing to
        // fetch.
        PushButton1->setEnabled(true);
    }
    endCheck();
}

void Form1::endCheck()
{
    m_checking = false;
    // The check button stays off as long as a download runs; onDownloadFinished() decides about it
    // then.
    PushButton3->setEnabled(!isDownloading());
    emit checkFinished();
}

void Form1::PushButton1_Click()
{
    if (m_checking || isDownloading() || InstallationFolder::isInstalledPrefix(m_programFolder))
        return;
    // Done before any refusal below. With no rows there are no complete flags, so closing the
    // window after a refused click installs nothing from an earlier run.
    m_rows->reset({});
    if (m_entries.isEmpty()) {
        m_messages->show(MessageSeam::Icon::None, UpdateInstaller::noFileListText());
        return;
    }
    // Names and folders come from the server: refused before anything is fetched.
    if (const Status safe = InstallPlan::checkEntries(m_entries); !safe) {
        m_messages->show(MessageSeam::Icon::Information, safe.error());
        return;
    }
    // Empties the folder of what an earlier run fetched, so it comes after the entries were
    // accepted.
    if (const Status folder = UpdateInstaller::prepareDownloadFolder(m_settings); !folder) {
        m_messages->show(MessageSeam::Icon::Warning, folder.error());
        return;
    }
    // Every target, before anything is fetched or the main program ended.
    if (const Status targets = InstallPlan::checkBeforeDownload(m_entries, m_settings.home());
        !targets) {
        m_messages->show(MessageSeam::Icon::Information, targets.error());
        return;
    }

    // The run keeps its own copies: a check made after a failed download may replace m_entries,
    // but the flags in m_rows and the files on disk still belong to this list.
    m_runEntries = m_entries;
    m_runVersion = m_newVersion;
    m_runServer = m_server;
    m_watchDone = false;
    m_rows->reset(m_runEntries);
    Timer1->start();
    fe->hide();
    lv->show();
    // The buttons are set before the download starts, because onDownloadFinished() may turn them
    // on again and must have the last word.
    PushButton1->setEnabled(false);
    PushButton3->setEnabled(false);
    m_downloader->setTimeoutMs(m_settings.networkTimeoutMs());
    m_downloader->start(UpdateText::url(m_runServer, UpdateText::filesPath()), m_runEntries,
                        m_settings.downloadPath());
}

// Also brings the bar back from the busy state that a file without a known length leaves behind.
void Form1::onFileStarted(int row)
{
    m_currentItem = row + 1;
    pBar->setRange(0, 100);
    pBar->setValue(0);
    lbl->setText(DownloadCheck::percentText(0, 0));
}

void Form1::onProgress(int, qint64 written, qint64 total)
{
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a share.
    if (total <= 0) {
        // No announced length: the bar only shows that bytes are arriving.
        pBar->setRange(0, 0);
        return;
    }
    // QProgressBar counts in int. Larger files are scaled to 10000 steps: 1,500,000,000 of
    // 3,000,000,000 bytes gives 5000, half the bar. qMin() keeps the value in range when more
    // bytes arrive than were announced.
    if (total <= INT_MAX) {
        pBar->setRange(0, int(total));
        pBar->setValue(int(qMin(written, total)));
    } else {
        pBar->setRange(0, 10000);
        pBar->setValue(int(qMin(written, total) * 10000 / total));
    }
    lbl->setText(DownloadCheck::percentText(written, total));
}

void Form1::onFileFinished(int row, bool complete)
{
    if (!complete)
        return;
    m_rows->setComplete(row);
    // A maximum of 0 means that the bar is still busy because no length was known. One step of one
    // shows it full and stops the movement.
    if (pBar->maximum() == 0) {
        pBar->setRange(0, 1);
        pBar->setValue(1);
        lbl->setText(DownloadCheck::percentText(1, 1));
    }
}

void Form1::onDownloadFinished()
{
    // Once every file is in, only closing (which installs) is left: nothing throws it away.
    const bool allComplete = m_rows->list().allComplete();
    // After a failed row both buttons come back, so the user can download again or check first.
    PushButton1->setEnabled(!allComplete);
    PushButton3->setEnabled(!allComplete);
    // The watch gets its last look; a run whose last row failed has nothing more to watch.
    Timer1_Timer();
    Timer1->stop();
    emit downloadFinished();
}

// Acts once per run, as soon as the last row is complete. Earlier rows may still have failed;
// check() finds that and the refusal is shown instead of the success message.
void Form1::Timer1_Timer()
{
    if (m_watchDone || !m_rows->list().lastComplete())
        return;
    // Set before any message is shown: a message box can let events through, and another tick or
    // onDownloadFinished() would otherwise start the same check again.
    m_watchDone = true;
    Timer1->stop();
    // What the install on close would refuse is found now, while the main program still runs.
    const Result<std::optional<InstallPlan>> ready =
        UpdateInstaller::check(m_runEntries, m_rows->list().completeFlags(), m_settings);
    if (!ready)
        showRefusal(Status::failure(ready));
    // Past this line a plan exists, so the main program is ended only for a download that passed
    // the check.
    if (!ready || !*ready)
        return;
    m_messages->show(MessageSeam::Icon::Information, u"系统升级完毕！请重新启动软件。"_s);
    // The old main executable stays until the verified files replace it on close.
    if (m_endMainProgram)
        m_endMainProgram();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A window can get more than one close event, but the install must run once. The event is
    // accepted either way, so a refused install is reported and does not keep the window open.
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    event->accept();
}

void Form1::Form_Unload()
{
    // The download is stopped first, so that it does not write into the folder while install()
    // reads it.
    m_downloader->cancel();
    Timer1->stop();
    // With no run the flags are empty and nothing is installed or shown. A run cut short has rows
    // that are not complete, and is refused with the incomplete text before a file moves.
    m_installed = UpdateInstaller::install(m_runEntries, m_rows->list().completeFlags(),
                                           m_runVersion, m_settings);
    if (!m_installed)
        showRefusal(Status::failure(m_installed));
}

// Used by both the watch and the install on closing, so the same cause gets the same icon: Damaged
// shows as information, a blocked target folder as a warning.
void Form1::showRefusal(const Status &refusal)
{
    // A download to fetch again is news; anything else in the way is a warning.
    const bool again =
        refusal.errorCode() == ErrorCode::Incomplete || refusal.errorCode() == ErrorCode::Damaged;
    m_messages->show(again ? MessageSeam::Icon::Information : MessageSeam::Icon::Warning,
                     refusal.error());
}

} // namespace Rellix
