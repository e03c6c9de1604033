#include "FetchCommand.h"
#include "Form1.h"
#include "ImportCommand.h"
#include "InstallationFolder.h"
#include "InstanceLock.h"
#include "MdbImport.h"
#include "MdbWorker.h"
#include "QtMessageSeam.h"
#include "QtTranslation.h"
#include "ReportCommand.h"
#include "Settings.h"
#include "StartupDuties.h"
#include "StartupImport.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void writeOut(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Command-line modes copy an existing installation's db.mdb too, and say so on stderr.
bool prepareForCommand(const QString &home)
{
    QString notice;
    const Status s = prepareDatabase(home, {}, &notice);
    if (!s || !notice.isEmpty())
        writeOut(stderr, (s ? notice : s.error()) + u'\n');
    return s.ok();
}

int runCommand(const CommandLine &options, int (*run)(const CommandLine &, QString *, QString *))
{
    QString out;
    QString error;
    const int status = run(options, &out, &error);
    if (status == 0)
        writeOut(stdout, out);
    else
        writeOut(stderr, error + u'\n');
    return status;
}

// The window cannot start: one line for a terminal, a message for a desktop.
int refuseStart(const QString &text)
{
    writeOut(stderr, text + u'\n');
    QtMessageSeam(nullptr).show(MessageSeam::Icon::Critical, text);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The program reads an Access file in a child of itself: a crash in libmdb ends only that.
    if (MdbWorker::requested(argc, argv))
        return MdbWorker::run(argc, argv);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine options = CommandLine::parse(arguments, QString());
    if (!options.error.isEmpty()) {
        writeOut(stderr, options.error + u'\n');
        return 2;
    }
    // An installed copy works in a per-user folder: never in a shared bin/, nor the current one.
    const auto folder =
        InstallationFolder::resolve(options.home, InstallationFolder::programFolder(argv[0]));
    if (!folder) {
        writeOut(stderr, folder.error() + u'\n');
        return 2;
    }
    options.home = *folder;
    if (options.importMdb) {
        QCoreApplication app(argc, argv);
        return runCommand(options, runImportMdb);
    }
    if (options.fetch) {
        QCoreApplication app(argc, argv);
        const QString home = options.home;
        if (Status s = Settings(home).checkFileSizes(); !s) {
            writeOut(stderr, s.error() + u'\n');
            return FetchCommand::Failed;
        }
        if (!prepareForCommand(home))
            return FetchCommand::Failed;
        QTextStream out(stdout);
        QTextStream err(stderr);
        return FetchCommand::run(home, out, err);
    }
    if (options.report) {
        QCoreApplication app(argc, argv);
        if (!prepareForCommand(options.home))
            return 2;
        return runCommand(options, runReport);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Qiv-Tesk"_s);
    QGuiApplication::setDesktopFileName(u"qiv-tesk"_s);
    QtTranslation::installChinese();
    const QString home = options.home;
    InstanceLock lock(home);
    switch (lock.acquire()) {
    case InstanceLock::Outcome::Taken:
        break;
    case InstanceLock::Outcome::OtherCopy:
        writeOut(stderr, lock.message() + u'\n');
        return 0;
    case InstanceLock::Outcome::Unusable:
        return refuseStart(lock.message());
    }
    if (Status s = Settings(home).checkFileSizes(); !s)
        return refuseStart(s.error());
    // The program itself needs neither the download folder nor the keys: report and go on.
    if (Status s = StartupDuties::run(home, QCoreApplication::applicationFilePath()); !s)
        writeOut(stderr, s.error() + u'\n');
    QtMessageSeam messages(nullptr);
    if (!prepareDatabaseShowingProgress(home, messages))
        return 2;
    Form1 window(home);
    window.show();
    return app.exec();
}
