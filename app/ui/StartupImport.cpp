/*
 * Wraps prepareDatabase in a progress dialog and tells the user how it ended. The callback builds
 * the dialog on its first call and feeds it from then on. Once the work returns, the dialog goes
 * before an error or a non-empty notice is shown, and only an error gives false.
 */
#include "app/ui/StartupImport.h"

#include "storage/MdbImport.h"
#include "support/ui/MessageSeam.h"

#include <QProgressDialog>
#include <algorithm>
#include <climits>
#include <memory>

using namespace Qt::StringLiterals;

bool prepareDatabaseShowingProgress(const QString &home, MessageSeam &messages, QWidget *parent)
{
    // Made on the first report, so a folder without db.mdb never sees it; small files are
    // copied before it would appear.
    std::unique_ptr<QProgressDialog> dialog;
    auto progress = [&](qint64 done, qint64 total) {
        if (!dialog) {
            dialog = std::make_unique<QProgressDialog>(u"正在从 db.mdb 导入开奖号码和号码文件……"_s,
                                                       QString(), 0, 0, parent);
            dialog->setWindowTitle(u"操作提示"_s);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(300);
            // Otherwise reaching the maximum would reset and hide the dialog, even with
            // prepareDatabase still running.
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
        }
        // Each value is capped by itself: with a total of 3000000000 the bar is full from
        // 2147483647 on.
        dialog->setMaximum(int(std::min<qint64>(total, INT_MAX)));
        dialog->setValue(int(std::min<qint64>(done, INT_MAX))); // also lets the dialog paint
    };
    QString notice;
    const Status status = prepareDatabase(home, progress, &notice);
    dialog.reset();
    if (!status) {
        messages.show(MessageSeam::Icon::Critical, status.error());
        return false;
    }
    if (!notice.isEmpty())
        messages.show(MessageSeam::Icon::Information, notice);
    return true;
}
