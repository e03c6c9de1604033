#include "Database.h"
#include "FetchCommand.h"
#include "Form1.h"
#include "QtMessageSeam.h"
#include "ReportCommand.h"
#include "StartupDuties.h"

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

int runCommand(const CommandLine &options)
{
    QString out;
    QString error;
    const int status = runReport(options, &out, &error);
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
    const CommandLine options = CommandLine::parse(arguments, defaultHome(argv[0]));
    if (!options.error.isEmpty()) {
        writeOut(stderr, options.error + u'\n');
        return 2;
    }
    if (options.fetch) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return FetchCommand::run(QDir(options.home).absolutePath(), out, err);
    }
    if (options.report) {
        QCoreApplication app(argc, argv);
        return runCommand(options);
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
    if (Status s = Database(home).ensure(); !s) {
        QtMessageSeam(nullptr).show(MessageSeam::Icon::Critical, s.error());
        return 1;
    }
    Form1 window(home);
    window.show();
    return app.exec();
}
