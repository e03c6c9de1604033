#include "app/ui/UpdateCheck.h"

#include "support/InstallationFolder.h"
#include "support/TextCodec.h"
#include "support/UpdateText.h"
#include "support/net/NetC.h"
#include "support/ui/MessageSeam.h"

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
    // A key that cannot be read is said, never taken as leave to trust any update.
    m_trust = m_settings.updateTrust();
    if (m_trust.kind == UpdateSignature::Trust::Kind::BadKey) {
        whenNoQuestion([this] {
            m_messages.show(MessageSeam::Icon::Warning, m_trust.error);
            finish(Outcome::BadKey);
        });
        return;
    }
    m_net->setTimeoutMs(m_settings.networkTimeoutMs());
    m_net->fetch(
        UpdateText::url(server, UpdateText::versionTextPath()), this,
        [this, installedVersion](const FetchResult &r) { onVersionText(r, installedVersion); });
}

void UpdateCheck::onVersionText(const FetchResult &r, const QString &installedVersion)
{
    const auto newer =
        r.ok ? UpdateText::newerVersion(TextCodec::decode(r.body, u"GB2312"_s), installedVersion)
             : std::nullopt;
    if (!newer) {
        finish(Outcome::NoUpdate);
        return;
    }
    // What the updater would refuse to install is not offered.
    if (!UpdateText::isVersion(newer->newVersion) ||
        !UpdateText::isNewer(newer->newVersion, installedVersion)) {
        finish(Outcome::NotNewer);
        return;
    }
    if (m_trust.kind != UpdateSignature::Trust::Kind::Key) {
        offer(newer->newVersion);
        return;
    }
    m_versionText = r.body;
    const QString newVersion = newer->newVersion;
    m_net->fetch(UpdateText::url(m_settings.updateServer(), UpdateText::versionTextPath()) +
                     UpdateSignature::suffix(),
                 this,
                 [this, newVersion](const FetchResult &sig) { onSignature(sig, newVersion); });
}

void UpdateCheck::onSignature(const FetchResult &r, const QString &newVersion)
{
    // Quietly, as an unreachable server: whoever forged the text gets no window to show.
    if (!r.ok || !UpdateSignature::verify(m_versionText, r.body, m_trust.publicKey)) {
        finish(Outcome::NotSigned);
        return;
    }
    offer(newVersion);
}

void UpdateCheck::whenNoQuestion(std::function<void()> show)
{
    // Never on top of another question: both carry the same caption and buttons, and a click
    // meant for one would answer the other.
    if (m_questionOpen && m_questionOpen()) {
        QTimer::singleShot(250, this, [this, show = std::move(show)] { whenNoQuestion(show); });
        return;
    }
    show();
}

void UpdateCheck::offer(const QString &newVersion)
{
    whenNoQuestion([this, newVersion] {
        // The updater would put the new files into the installation folder and leave the
        // programs in bin/ as they were: whatever installed them updates them.
        if (InstallationFolder::isInstalledPrefix(m_programFolder)) {
            m_messages.show(MessageSeam::Icon::Information,
                            u"软件有更新，新版本为："_s + newVersion + u'\n' +
                                InstallationFolder::installedCopyText(m_programFolder));
            finish(Outcome::InstalledCopy);
            return;
        }
        if (!m_messages.confirm(MessageSeam::Icon::None,
                                u"软件有更新，新版本为："_s + newVersion)) {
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
    });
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
