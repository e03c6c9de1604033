/*
 * Collects the controls of a Form3 by object name at construction, as pointers that are good only
 * while the dialog lives.
 */
#pragma once

#include "app/ui/Form3.h"
#include "tests/common/NamedChild.h"

#include <QPlainTextEdit>
#include <QPushButton>

// The controls of the custom file dialog, found by their object names.
struct Form3Parts
{
    explicit Form3Parts(const Form3 &dialog) : m_dialog(dialog) {}

private:
    // Declared before the controls because their initialisers read it, and members are initialised
    // in declaration order.
    const Form3 &m_dialog;

public:
    QPlainTextEdit *fe = namedChild<QPlainTextEdit>(m_dialog, QStringLiteral("fe"));
    QPushButton *PushButton1 = namedChild<QPushButton>(m_dialog, QStringLiteral("PushButton1"));
    QPushButton *PushButton2 = namedChild<QPushButton>(m_dialog, QStringLiteral("PushButton2"));
    QPushButton *PushButton3 = namedChild<QPushButton>(m_dialog, QStringLiteral("PushButton3"));
    QPushButton *conditionsButton =
        namedChild<QPushButton>(m_dialog, QStringLiteral("conditionsButton"));
};
