#include "app/core/CommandDispatch.h"
#include "app/core/DaySchedule.h"
#include "app/core/InstanceLock.h"
#include "app/core/StartupDuties.h"
#include "app/ui/Form1.h"
#include "app/ui/StartupImport.h"
#include "app/ui/UpdateCheck.h"
#include "storage/MdbWorker.h"
#include "storage/mdb/MdbChild.h"
#include "storage/settings/Settings.h"
#include "support/InstallJournal.h"
#include "support/ProgramCommandLine.h"
#include "support/ReplacedFiles.h"
#include "support/net/InstanceHandover.h"
#include "support/net/NetC.h"
#include "support/ui/QtMessageSeam.h"
#include "support/ui/QtTranslation.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using ProgramCommandLine::write;

namespace {

// The window cannot start: one line for a terminal, a message for a desktop.
int refuseStart(const QString &text)
{
    ProgramCommandLine::fail(u"Qiv-Tesk"_s, text);
    QtMessageSeam(nullptr).show(MessageSeam::Icon::Critical, text);
    return ProgramCommandLine::ExitFailure;
}

int startWindow(int &argc, char **argv, const QString &home)
{
    // Without a display: one line and status 2, not Qt's abort.
    ProgramCommandLine::WindowStart starting(u"Qiv-Tesk"_s);
    QApplication app(argc, argv);
    starting.release();
    QApplication::setApplicationName(u"Qiv-Tesk"_s);
    QGuiApplication::setDesktopFileName(u"qiv-tesk"_s);
    QtTranslation::installChinese();
    UpdateCheck::setEnabledInBuild(QIVTESK_UPDATE_CHECK);
    InstanceLock lock(home);
    switch (lock.acquire()) {
    case InstanceLock::Outcome::Taken:
        break;
    case InstanceLock::Outcome::OtherCopy:
        // A start from the desktop shows the running copy's window.
        InstanceHandover::askRunningCopy(home);
        write(stderr, lock.message() + u'\n');
        return ProgramCommandLine::ExitOk;
    case InstanceLock::Outcome::Unusable:
        return refuseStart(lock.message());
    }
    // An update a killed Rellix left half done is put back (or finished) before anything reads
    // the installation.
    if (const QString recovered = InstallJournal::recover(home); !recovered.isEmpty())
        write(stderr, recovered + u'\n');
    if (Status s = Settings(home).checkFiles(); !s)
        return refuseStart(s.error());
#ifdef Q_OS_WIN
    // The updater could not delete the copies it put aside while they ran.
    ReplacedFiles::tidy(home);
#endif
    // The program itself needs neither the download folder nor the keys: report and go on.
    if (Status s = StartupDuties::run(home, QCoreApplication::applicationFilePath()); !s)
        write(stderr, s.error() + u'\n');
    QtMessageSeam messages(nullptr);
    if (const auto schedule = DaySchedule::apply(Settings(home)); !schedule.problem.isEmpty())
        messages.show(MessageSeam::Icon::Warning, schedule.problem);
    if (!prepareDatabaseShowingProgress(home, messages))
        return ProgramCommandLine::ExitFailure;
    Form1 window(home);
    window.show();
    const InstanceHandover handover(home, [&window] { window.bringToFront(); });
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    // The program reads an Access file in a child of itself: a crash in libmdb ends only that.
    if (MdbWorker::requested(argc, argv))
        return MdbWorker::run(argc, argv);
    // Read before any application object: --help, --version and the commands need no display.
    QString home;
    if (const auto status = CommandDispatch::run(argc, argv, &NetC::linkedFetch, &home))
        return *status;
    return startWindow(argc, argv, home);
}
