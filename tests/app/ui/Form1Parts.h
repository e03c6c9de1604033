/*
 * Looks up the widgets, timers, menus and actions of a Form1 once, at construction, and keeps them
 * as plain pointers for tests to read and drive. The field initialisers go through find() or
 * array(), so one absent name ends the test run before any step is taken. The objects still belong
 * to the form: let this struct go before the form does, and build a new one for a new form.
 * settle() is the wait to use after an action whose effect arrives later.
 */
#pragma once

#include "app/ui/Form1.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/GridController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <array>

// The controls of a Form1, found by their object names as a user's script would find them.
struct Form1Parts
{
    explicit Form1Parts(const Form1 &form) : m_form(form) {}

    // A missing control is a broken window, not a failed check: stop at once and say which.
    template <typename T> T *find(const QString &name) const
    {
        // The search covers all descendants and matches type as well as name, so a control with
        // the right name but of a class not derived from T counts as missing.
        T *child = m_form.findChild<T *>(name);
        if (!child)
            qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return child;
    }
    // Controls named with an index, such as fe2(4), land in the slot of that same index. Each
    // index must be below N, as the subscript is not checked.
    template <typename T, size_t N>
    std::array<T *, N> array(const QString &name, std::initializer_list<int> indices) const
    {
        // The empty braces null the slots whose index is not listed.
        std::array<T *, N> controls{};
        for (int i : indices)
            controls[size_t(i)] = find<T>(name + u'(' + QString::number(i) + u')');
        return controls;
    }

    // Until the window's writes (a typed draw stored, a file deleted) have come back and the
    // grid asked for is on screen; false when that takes more than 15 seconds.
    [[nodiscard]] bool settle() const
    {
        const auto *grid = m_form.findChild<GridController *>();
        // qWaitFor keeps the event loop running between checks, so queued results can arrive.
        // Without a GridController in the form the answer is false at once.
        return grid && QTest::qWaitFor([grid] { return !grid->building(); }, 15000);
    }

private:
    // Has to stay declared ahead of the controls: members are initialised in declaration order,
    // and each find() below reads this reference.
    const Form1 &m_form;

public:
    FrozenTableView *fg = find<FrozenTableView>(QStringLiteral("fg"));
    QGroupBox *GroupBox1 = find<QGroupBox>(QStringLiteral("GroupBox1"));
    QGroupBox *GroupBox4 = find<QGroupBox>(QStringLiteral("GroupBox4"));
    // fe2[0] and fe2[1] stay null; only slots 2 to 5 may be used.
    std::array<QLineEdit *, 6> fe2 = array<QLineEdit, 6>(QStringLiteral("fe2"), {2, 3, 4, 5});
    std::array<QLineEdit *, 2> fe3 = array<QLineEdit, 2>(QStringLiteral("fe3"), {0, 1});
    QPushButton *PushButton2 = find<QPushButton>(QStringLiteral("PushButton2"));
    QPushButton *PushButton3 = find<QPushButton>(QStringLiteral("PushButton3"));
    QPushButton *PushButton4 = find<QPushButton>(QStringLiteral("PushButton4"));
    QPushButton *PushButton5 = find<QPushButton>(QStringLiteral("PushButton5"));
    QPushButton *PushButton7 = find<QPushButton>(QStringLiteral("PushButton7"));
    QComboBox *cbx1 = find<QComboBox>(QStringLiteral("cbx1"));
    QComboBox *cbx2 = find<QComboBox>(QStringLiteral("cbx2"));
    QPlainTextEdit *fe = find<QPlainTextEdit>(QStringLiteral("fe"));
    QLabel *Label2 = find<QLabel>(QStringLiteral("Label2"));
    QLabel *Label4 = find<QLabel>(QStringLiteral("Label4"));
    QLabel *Label5 = find<QLabel>(QStringLiteral("Label5"));
    QLabel *Label6 = find<QLabel>(QStringLiteral("Label6"));
    QLabel *Label7 = find<QLabel>(QStringLiteral("Label7"));
    QProgressBar *pbar = find<QProgressBar>(QStringLiteral("pbar"));
    QTextBrowser *web = find<QTextBrowser>(QStringLiteral("web"));
    QTextBrowser *web1 = find<QTextBrowser>(QStringLiteral("web1"));
    QTimer *Timer1 = find<QTimer>(QStringLiteral("Timer1"));
    QTimer *Timer2 = find<QTimer>(QStringLiteral("Timer2"));
    QTimer *Timer3 = find<QTimer>(QStringLiteral("Timer3"));
    // Menus and actions come from the form's object tree like the widgets, so they must already
    // exist there, named, when the Form1 constructor returns.
    QMenu *menuoffg = find<QMenu>(QStringLiteral("menuoffg"));
    QAction *delthis = find<QAction>(QStringLiteral("delthis"));
    QMenu *menuofqihao = find<QMenu>(QStringLiteral("menuofqihao"));
    QAction *delqihao = find<QAction>(QStringLiteral("delqihao"));
    // The analysis of the files.
    QGroupBox *GroupBox6 = find<QGroupBox>(QStringLiteral("GroupBox6"));
    QComboBox *sortBox = find<QComboBox>(QStringLiteral("sortBox"));
    QSpinBox *thresholdBox = find<QSpinBox>(QStringLiteral("thresholdBox"));
    QCheckBox *soundBox = find<QCheckBox>(QStringLiteral("soundBox"));
    QPushButton *exportButton = find<QPushButton>(QStringLiteral("exportButton"));
    QLabel *alertStatus = find<QLabel>(QStringLiteral("alertStatus"));
    QLabel *gapsStatus = find<QLabel>(QStringLiteral("gapsStatus"));
    QAction *chartthis = find<QAction>(QStringLiteral("chartthis"));
    QAction *backtestthis = find<QAction>(QStringLiteral("backtestthis"));
};
