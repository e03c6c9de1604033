#pragma once

#include "support/ui/MessageSeam.h"

class QWidget;

// Real message boxes, titled "操作提示" unless told otherwise.
class QtMessageSeam : public MessageSeam
{
public:
    explicit QtMessageSeam(QWidget *parent, const QString &title = QString());

    void show(Icon icon, const QString &text) override;
    bool confirm(Icon icon, const QString &text) override;

private:
    QWidget *m_parent;
    QString m_title;
};
