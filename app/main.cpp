#include "FetchCommand.h"
#include "Form1.h"
#include "GapsCommand.h"
#include "ImportCommand.h"
#include "MdbImport.h"
#include "QtMessageSeam.h"
#include "ReportCommand.h"
#include "StartupDuties.h"
#include "StartupImport.h"
#include "SummaryCommand.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString defaultHome(const char *argv0)
{
    // The installation folder is the executable's own folder.
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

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

// The commands that write their result as they go, straight to standard output.
int runWriting(const CommandLine &options, int (*run)(const CommandLine &, QIODevice &, QString *))
{
    QFile out;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString error;
    const int status = run(options, out, &error);
    if (status != 0)
        writeOut(stderr, error + u'\n');
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine options = CommandLine::parse(arguments, defaultHome(argv[0]));
    if (!options.error.isEmpty()) {
        writeOut(stderr, options.error + u'\n');
        return 2;
    }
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
    if (options.report || options.summary || options.gaps) {
        QCoreApplication app(argc, argv);
        if (!prepareForCommand(options.home))
            return 2;
        return runWriting(options, options.report    ? runReport
                                   : options.summary ? runSummary
                                                     : runGaps);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Qiv-Tesk"_s);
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
