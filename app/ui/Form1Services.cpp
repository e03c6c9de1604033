// Form1: what comes from the settings files (caption, refresh interval, icon, style sheet, the
// maker's site) and the closing of the window.
#include "BrowserPage.h"
#include "ClsIcon.h"
#include "EventHook.h"
#include "Form1.h"
#include "InstallationLock.h"
#include "NetC.h"
#include "RefreshInterval.h"
#include "UpdateText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

void Form1::connectServices()
{
    Label2->setObjectName(u"Label2"_s);
    Label2->setCursor(Qt::PointingHandCursor);
    EventHook::install(Label2, [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        openMakerSite();
        return true;
    });
}

void Form1::loadCaption()
{
    m_installedVersion = m_settings.version();
    setWindowTitle(baseCaption() + u" Version "_s + m_installedVersion + u' ' +
                   m_settings.buildDate());
}

void Form1::loadServices()
{
    const QString interval = RefreshInterval::inForce(m_settings.readXdt());
    fe2[5]->setText(interval);
    Timer1->setInterval(qRound(RefreshInterval::seconds(interval).value_or(25) * 1000));

    // A missing or short icon file leaves the window its built-in icon.
    ClsIcon icon;
    icon.LoadFromFile(m_settings.filePath(u"qv2.ico"_s));
    icon.SetWndIcon(this, 7);

    QFile sheet(m_settings.filePath(u"styles/honghonghuohuo.qss"_s));
    const QString look =
        sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
    if (look != styleSheet()) {
        // Under a style sheet the controls take the application's font, not the window's.
        QApplication::setFont(font());
        setStyleSheet(look);
    }

    const QString site = m_settings.makerSite();
    Label2->setText(site.isEmpty() ? QString() : u"访问官方网站"_s);
    Label2->setToolTip(site);
}

void Form1::loadMakerPage()
{
    // The maker's page is fetched into the hidden browser at every load; nothing reads it.
    const QString site = m_settings.makerSite();
    if (site.isEmpty())
        return;
    auto *net = new NetC(this);
    net->setTimeoutMs(m_settings.networkTimeoutMs());
    net->fetch(UpdateText::url(site, u"/hou2.html"_s), this, [this, net](const FetchResult &page) {
        if (page.ok)
            BrowserPage::show(web, QString::fromUtf8(page.body));
        net->deleteLater();
    });
}

void Form1::openMakerSite()
{
    const QString site = m_settings.makerSite();
    if (!site.isEmpty())
        NetC::NavigateUrl(site);
}

void Form1::endOtherRunningCopies(const QString &home)
{
    // Only this installation's copy, never another folder's; never this process, which quits
    // normally once the window is closed.
    InstallationLock::endHolder(home);
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (m_endOtherCopies)
        m_endOtherCopies(m_home);
    QWidget::closeEvent(event);
}
