#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>

// Drives the next modal dialog from inside its own event loop: `drive` gets it as D once exec()
// runs. Whatever `drive` does (a failed check returns from it early), a dialog still open after it
// is closed, so exec() returns and the test fails at once instead of waiting for its time-out.
template <typename D> void whenModal(QObject *context, std::function<void(D *)> drive)
{
    QTimer::singleShot(0, context, [drive = std::move(drive)] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        const auto closeIfOpen = qScopeGuard([modal] {
            if (!modal || !modal->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal.data()))
                dialog->reject();
            else
                modal->close();
        });
        auto *dialog = qobject_cast<D *>(modal.data());
        QVERIFY2(dialog, "the expected dialog is not the open modal window");
        drive(dialog);
    });
}
