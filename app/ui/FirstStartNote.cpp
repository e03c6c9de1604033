/*
 * Lays an opaque label over the grid's viewport while there are no draws and hides it otherwise.
 * The label is a child of the scroll area, not of the viewport, so place() has to make it follow
 * the viewport.
 */
#include "app/ui/FirstStartNote.h"

#include "support/InstallationFiles.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

FirstStartNote::FirstStartNote(const QString &home, QAbstractScrollArea &grid)
    : QObject(&grid), m_grid(grid), m_label(new QLabel(text(home), &grid))
{
    m_label->setObjectName(u"firstStartNote"_s);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setMargin(12);
    // Over the viewport and the frozen columns laid on it.
    m_label->setAutoFillBackground(true);
    // The paths can be copied; the note never takes the keyboard from the grid.
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->hide();
    grid.viewport()->installEventFilter(this);
    place();
}

QString FirstStartNote::text(const QString &home)
{
    // One arg() call fills both places, so a "%2" within the folder's own path stays as it is.
    return u"还没有开奖数据。\n安装文件夹：%1\n设置文件：%2\n在设置文件的 [sys] 节中，DrawListSite "
           u"和 "
           "ResultsSite 是两个开奖网站（开奖列表和开奖页面）的地址，UpdateServer "
           "是升级服务器的地址，"
           "例如 DrawListSite=http://127.0.0.1:8080。也可以在右侧手工输入开奖号码。"_s.arg(
               QDir::toNativeSeparators(home), QDir::toNativeSeparators(InstallationFiles::path(
                                                   home, InstallationFiles::settings())));
}

void FirstStartNote::update(bool gridHasDraws)
{
    m_label->setVisible(!gridHasDraws);
    // Raises the label again, as views added to the grid later would lie above it.
    if (!gridHasDraws)
        place();
}

bool FirstStartNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid.viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QObject::eventFilter(watched, event);
}

void FirstStartNote::place()
{
    // Both widgets are children of the scroll area, so the geometry needs no mapping.
    m_label->setGeometry(m_grid.viewport()->geometry());
    m_label->raise();
}
