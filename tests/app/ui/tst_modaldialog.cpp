#include "tests/common/ModalDialog.h"

#include <QDialog>
#include <QTest>

// The helper that drives modal dialogs in the window tests closes a dialog its driver leaves
// open, so a test whose checks fail inside the dialog ends instead of hanging.
class TestModalDialog : public QObject
{
    Q_OBJECT
private slots:
    void aDialogLeftOpenIsClosed()
    {
        QDialog dialog;
        bool driven = false;
        whenModal<QDialog>(this, [&](QDialog *) { driven = true; });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(driven);
    }

    void anAcceptedDialogStaysAccepted()
    {
        QDialog dialog;
        whenModal<QDialog>(this, [](QDialog *d) { d->accept(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestModalDialog)
#include "tst_modaldialog.moc"
