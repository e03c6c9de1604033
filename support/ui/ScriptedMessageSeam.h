/*
 * Replaces the dialogs by two lists in memory: messages are appended to one, and confirm takes its
 * answers from the front of the other without waiting.
 */
#pragma once

#include "support/ui/MessageSeam.h"

#include <QList>
#include <QStringList>

// For tests: records every message and gives the answers queued with setNextAnswer
// (OK when none is queued).
class ScriptedMessageSeam : public MessageSeam
{
public:
    struct Shown
    {
        Icon icon;
        QString text;
        // Tells a confirm from a show.
        bool withCancel;
    };

    void setNextAnswer(bool ok) { m_answers.append(ok); }
    void show(Icon icon, const QString &text) override { m_shown.append({icon, text, false}); }
    bool confirm(Icon icon, const QString &text) override
    {
        m_shown.append({icon, text, true});
        return m_answers.isEmpty() ? true : m_answers.takeFirst();
    }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown &s : m_shown)
            t << s.text;
        return t;
    }
    // Forgets the messages only; answers still queued wait for the next confirm.
    void clear() { m_shown.clear(); }

private:
    QList<bool> m_answers;
    QList<Shown> m_shown;
};
