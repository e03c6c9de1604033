#include "QtMessageSeam.h"

#include <QMessageBox>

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
    box.exec();
}

bool QtMessageSeam::confirm(Icon icon, const QString &text)
{
    QMessageBox box(toQt(icon), m_title, text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    return box.exec() == QMessageBox::Ok;
}
