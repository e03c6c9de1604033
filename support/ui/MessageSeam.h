#pragma once

#include <QString>

// Every message box of a window goes through this seam, so tests can script the answers.
class MessageSeam
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~MessageSeam() = default;
    // A message with an OK button.
    virtual void show(Icon icon, const QString &text) = 0;
    // A message with OK and Cancel; true when the user chose OK.
    virtual bool confirm(Icon icon, const QString &text) = 0;
};
