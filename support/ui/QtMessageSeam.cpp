/*
 * Shows a window's messages as modal Qt dialogs. Each call builds a box on the stack with the
 * stored parent and title, puts Chinese labels on its standard buttons and blocks in exec() until
 * the user answers.
 */
#include "support/ui/QtMessageSeam.h"

#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QMessageBox::Icon toQt(MessageSeam::Icon icon)
{
    switch (icon) {
    case MessageSeam::Icon::Information:
        return QMessageBox::Information;
    case MessageSeam::Icon::Warning:
        return QMessageBox::Warning;
    case MessageSeam::Icon::Critical:
        return QMessageBox::Critical;
    case MessageSeam::Icon::Question:
        return QMessageBox::Question;
    case MessageSeam::Icon::None:
        // Falls to the return below; without a default label the compiler can still warn about an
        // enumerator left out.
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtMessageSeam::QtMessageSeam(QWidget *parent, const QString &title)
    : m_parent(parent), m_title(title.isEmpty() ? u"操作提示"_s : title)
{
}

void QtMessageSeam::show(Icon icon, const QString &text)
{
    QMessageBox box(toQt(icon), m_title, text, QMessageBox::Ok, m_parent);
    box.button(QMessageBox::Ok)->setText(u"确定"_s);
    box.exec();
}

bool QtMessageSeam::confirm(Icon icon, const QString &text)
{
    QMessageBox box(toQt(icon), m_title, text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.button(QMessageBox::Ok)->setText(u"确定"_s);
    box.button(QMessageBox::Cancel)->setText(u"取消"_s);
    // Escape or closing the box counts as Cancel, so only a press of OK gives true.
    return box.exec() == QMessageBox::Ok;
}
