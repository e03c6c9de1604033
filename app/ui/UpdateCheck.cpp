#include "UpdateCheck.h"

#include "InstallationFolder.h"
#include "MessageSeam.h"
#include "NetC.h"
#include "UpdateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

bool enabledInBuild = true;

} // namespace

void UpdateCheck::setEnabledInBuild(bool enabled)
{
    enabledInBuild = enabled;
}

UpdateCheck::UpdateCheck(const Settings &settings, MessageSeam &messages, QObject *parent)
    : QObject(parent), m_settings(settings), m_messages(messages), m_net(new NetC(this)),
      m_programFolder(QCoreApplication::applicationDirPath())
{
}

QString UpdateCheck::updaterFileName()
{
#ifdef Q_OS_WIN
    return u"Rellix.exe"_s;
#else
    return u"Rellix"_s;
#endif
}

QString UpdateCheck::updaterPath() const
{
    return QDir(m_programFolder).filePath(updaterFileName());
}

void UpdateCheck::run(const QString &installedVersion)
{
    if (m_running)
        return;
    if (!enabledInBuild) {
        finish(Outcome::Disabled);
        return;
    }
    const QString server = m_settings.updateServer();
    if (server.isEmpty()) {
        finish(Outcome::NotConfigured);
        return;
    }
    m_running = true;
    m_net->setTimeoutMs(m_settings.networkTimeoutMs());
    m_net->GetBodyFormUrl(
        UpdateText::url(server, UpdateText::versionTextPath()), u"GB2312"_s, this,
        [this, installedVersion](const QString &text) { onVersionText(text, installedVersion); });
}

void UpdateCheck::onVersionText(const QString &text, const QString &installedVersion)
{
    const auto newer = UpdateText::newerVersion(text, installedVersion);
    if (!newer) {
        finish(Outcome::NoUpdate);
        return;
    }
    offer(newer->newVersion);
}

void UpdateCheck::offer(const QString &newVersion)
{
    // Never on top of another question: both carry the same caption and buttons, and a click
    // meant for one would answer the other.
    if (m_questionOpen && m_questionOpen()) {
        QTimer::singleShot(250, this, [this, newVersion] { offer(newVersion); });
        return;
    }
    // The updater would put the new files into the installation folder and leave the programs
    // in bin/ as they were: whatever installed them updates them.
    if (InstallationFolder::isInstalledPrefix(m_programFolder)) {
        m_messages.show(MessageSeam::Icon::Information,
                        u"软件有更新，新版本为："_s + newVersion + u'\n' +
                            InstallationFolder::installedCopyText(m_programFolder));
        finish(Outcome::InstalledCopy);
        return;
    }
    if (!m_messages.confirm(MessageSeam::Icon::None, u"软件有更新，新版本为："_s + newVersion)) {
        finish(Outcome::Declined);
        return;
    }
    if (!startUpdater()) {
        m_messages.show(MessageSeam::Icon::Warning,
                        u"无法启动升级程序："_s + QDir::toNativeSeparators(updaterPath()));
        finish(Outcome::UpdaterNotStarted);
        return;
    }
    finish(Outcome::UpdaterStarted);
}

bool UpdateCheck::startUpdater() const
{
    // The updater finds its installation beside itself; a program run on another folder
    // hands that folder on.
    QStringList arguments;
    const QString home = QFileInfo(m_settings.home()).canonicalFilePath();
    if (home != QFileInfo(m_programFolder).canonicalFilePath())
        arguments << u"--home"_s << m_settings.home();
    return QProcess::startDetached(updaterPath(), arguments, m_programFolder);
}

void UpdateCheck::finish(Outcome outcome)
{
    m_running = false;
    emit finished(outcome);
}
