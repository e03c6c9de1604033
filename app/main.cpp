#include "FetchCommand.h"
#include "Form1.h"
#include "ImportCommand.h"
#include "InstallationFolder.h"
#include "MdbImport.h"
#include "QtMessageSeam.h"
#include "ReportCommand.h"
#include "StartupDuties.h"
#include "StartupImport.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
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

} // namespace

int main(int argc, char *argv[])
{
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
        const QString home = QDir(options.home).absolutePath();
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
    const QString home = QDir(options.home).absolutePath();
    // One copy per installation; a copy that crashed leaves a stale lock that is taken over.
    QLockFile lock(QDir(home).filePath(u"Qiv-Tesk.lock"_s));
    if (!lock.tryLock(0))
        return 0;
    // The program itself needs neither the download folder nor the keys: report and go on.
    if (Status s = StartupDuties::run(home, QCoreApplication::applicationFilePath()); !s)
        writeOut(stderr, s.error() + u'\n');
    QtMessageSeam messages(nullptr);
    if (!prepareDatabaseShowingProgress(home, messages))
        return 1;
    Form1 window(home);
    window.show();
    return app.exec();
}
