/*
 * Looks up the controls of a Rellix window once, at construction, so that tests can click and read
 * them directly.
 */
#pragma once

#include "tests/common/NamedChild.h"
#include "updater/ui/Form1.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

// The controls of Rellix's window, found by their object names.
struct RellixParts
{
    explicit RellixParts(const Rellix::Form1 &window) : m_window(window) {}

private:
    // Must stay above the pointers: members are initialised in order of declaration, and each
    // lookup below uses it.
    const Rellix::Form1 &m_window;

public:
    QPlainTextEdit *fe = namedChild<QPlainTextEdit>(m_window, QStringLiteral("fe"));
    QTreeView *lv = namedChild<QTreeView>(m_window, QStringLiteral("lv"));
    QProgressBar *pBar = namedChild<QProgressBar>(m_window, QStringLiteral("pBar"));
    QLabel *lbl = namedChild<QLabel>(m_window, QStringLiteral("lbl"));
    QPushButton *PushButton1 = namedChild<QPushButton>(m_window, QStringLiteral("PushButton1"));
    QPushButton *PushButton2 = namedChild<QPushButton>(m_window, QStringLiteral("PushButton2"));
    QPushButton *PushButton3 = namedChild<QPushButton>(m_window, QStringLiteral("PushButton3"));
};
