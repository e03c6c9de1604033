/*
 * Sets up one modeless, read-only window whose caption and list are replaced on every showGaps
 * call, so the same instance can be refilled while it is open.
 */
#include "app/ui/GapsDialog.h"

#include "app/core/WindowGaps.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GapsDialog::GapsDialog(QWidget *parent)
    : QDialog(parent), m_caption(new QLabel), m_list(new QPlainTextEdit)
{
    setObjectName(u"GapsDialog"_s);
    setWindowTitle(u"缺失的开奖期"_s);
    m_caption->setObjectName(u"gapsCaption"_s);
    m_caption->setWordWrap(true);
    m_list->setObjectName(u"gapsList"_s);
    m_list->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(320, 360);
}

void GapsDialog::showGaps(const WindowGaps &gaps, int windowDraws)
{
    // The number goes in first: its digits cannot be taken for a place marker by the second arg().
    m_caption->setText(
        gaps.isEmpty()
            ? u"最近 %1 期中没有缺失的开奖期。"_s.arg(windowDraws)
            : u"最近 %1 期中%2，只写日期的是整天缺失："_s.arg(windowDraws).arg(gaps.summary()));
    m_list->setPlainText(gaps.missing.join(u'\n'));
    // Returns at once; raise() brings forward a dialog that was already open behind others.
    QDialog::show();
    raise();
}
