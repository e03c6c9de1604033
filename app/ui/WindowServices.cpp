#include "app/ui/WindowServices.h"

#include "app/ui/BrowserPage.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/UpdateCheck.h"
#include "support/InstallationFiles.h"
#include "support/InstallationLock.h"
#include "support/ProgramCommandLine.h"
#include "support/UpdateText.h"
#include "support/gui/ClsIcon.h"
#include "support/net/NetC.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

WindowServices::WindowServices(const QString &home, MessageSeam &messages, QWidget &window,
                               const Controls &controls, std::function<bool()> questionOpen)
    : QObject(&window), m_home(home), m_settings(home), m_window(window), m_c(controls),
      m_updateCheck(new UpdateCheck(m_settings, messages, this))
{
    m_updateCheck->setQuestionOpen(std::move(questionOpen));
    m_c.Timer3->setInterval(15000);
    m_c.Timer3->setSingleShot(true);
    connect(m_c.Timer3, &QTimer::timeout, this, &WindowServices::Timer3_Timer);
    m_c.Timer3->start();

    LinkLabel::install(m_c.Label2, [this] { openMakerSite(); });
}

QString WindowServices::baseCaption()
{
    return u"Qiv-Tesk"_s;
}

void WindowServices::loadCaption()
{
    m_installedVersion = m_settings.version();
    // Without a version in info.ini (a new installation) the caption names the program's own.
    const QString built = m_settings.buildDate();
    if (m_installedVersion.isEmpty())
        m_window.setWindowTitle(baseCaption() + u" Version "_s +
                                ProgramCommandLine::projectVersion() +
                                (built.isEmpty() ? QString() : u' ' + built));
    else
        m_window.setWindowTitle(baseCaption() + u" Version "_s + m_installedVersion + u' ' + built);
}

void WindowServices::loadLook()
{
    // A missing or short icon file leaves the window its built-in icon.
    ClsIcon icon;
    icon.LoadFromFile(m_settings.filePath(InstallationFiles::icon()));
    icon.SetWndIcon(&m_window, InstallationFiles::WindowIconIndex);

    QFile sheet(m_settings.filePath(InstallationFiles::styleSheet()));
    const QString look =
        sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
    if (look != m_window.styleSheet()) {
        // Under a style sheet the controls take the application's font, not the window's.
        QApplication::setFont(m_window.font());
        m_window.setStyleSheet(look);
    }

    const QString site = m_settings.makerSite();
    m_c.Label2->setText(site.isEmpty() ? QString() : u"访问官方网站"_s);
    m_c.Label2->setToolTip(site);
    // An empty link is nothing to go to.
    m_c.Label2->setFocusPolicy(site.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

void WindowServices::loadMakerPage()
{
    // The maker's page is fetched into the hidden browser at every load; nothing reads it.
    const QString site = m_settings.makerSite();
    if (site.isEmpty())
        return;
    auto *net = new NetC(this);
    net->setTimeoutMs(m_settings.networkTimeoutMs());
    net->fetch(UpdateText::url(site, u"/hou2.html"_s), this, [this, net](const FetchResult &page) {
        if (page.ok)
            BrowserPage::show(m_c.web, QString::fromUtf8(page.body));
        net->deleteLater();
    });
}

void WindowServices::openMakerSite()
{
    const QString site = m_settings.makerSite();
    if (!site.isEmpty())
        NetC::NavigateUrl(site);
}

void WindowServices::Timer3_Timer()
{
    // Once per start, whatever the outcome.
    m_c.Timer3->stop();
    emit updateCheckStarting();
    m_updateCheck->run(m_installedVersion);
}

void WindowServices::endOtherRunningCopies(const QString &home)
{
    // Only this installation's copy, never another folder's; never this process, which quits
    // normally once the window is closed.
    InstallationLock::endHolder(home);
}

void WindowServices::windowClosing()
{
    if (m_endOtherCopies)
        m_endOtherCopies(m_home);
}
