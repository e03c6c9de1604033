#include "Form1.h"
#include "InstallationFolder.h"
#include "ProgramCommandLine.h"
#include "QtTranslation.h"
#include "ReplacedFiles.h"
#include "Settings.h"
#include "UnattendedUpdate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

int usageError(const QString &message)
{
    QTextStream(stderr) << u"Rellix: "_s << message << Qt::endl;
    return 2;
}

} // namespace

// The command line is read before any application object exists, so that --help, --version and
// --unattended never need a display.
int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    const QStringList arguments = ProgramCommandLine::arguments(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Downloads and installs an update of Qiv-Tesk."_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s},
                                     u"Show the installed version and exit."_s);
    const QCommandLineOption home(
        u"home"_s, u"Installation folder (default: the folder of this program)."_s, u"DIR"_s);
    const QCommandLineOption unattended(
        u"unattended"_s, u"Check, download and install without a window; exit 0 or 2."_s);
    parser.addOptions({help, version, home, unattended});
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(u"unexpected argument: %1"_s.arg(parser.positionalArguments().first()));
    if (parser.isSet(home) && !QFileInfo(parser.value(home)).isDir())
        return usageError(u"no such folder: %1"_s.arg(parser.value(home)));

    // An installed copy works in the same per-user folder as Qiv-Tesk, never the current one.
    const auto installation = [&] {
        return InstallationFolder::resolve(parser.value(home),
                                           InstallationFolder::programFolder(argv[0]));
    };
    if (parser.isSet(help) || parser.isSet(version) || parser.isSet(unattended)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"Rellix"_s);
        QTextStream out(stdout);
        if (parser.isSet(help)) {
            out << parser.helpText();
            return 0;
        }
        const auto folder = installation();
        if (!folder)
            return usageError(folder.error());
        if (parser.isSet(version)) {
            const QString installed = Settings(*folder).version();
            out << u"Rellix "_s
                << (installed.isEmpty() ? QStringLiteral(QIVTESK_VERSION) : installed) << Qt::endl;
            return 0;
        }
        QTextStream err(stderr);
#ifdef Q_OS_WIN
        ReplacedFiles::tidy(*folder);
#endif
        return UnattendedUpdate(*folder).run(out, err);
    }

    const auto folder = installation();
    if (!folder)
        return usageError(folder.error());
#ifdef Q_OS_WIN
    // A copy of this updater that replaced itself last time is no longer running now.
    ReplacedFiles::tidy(*folder);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Rellix"_s);
    QGuiApplication::setDesktopFileName(u"rellix"_s);
    QtTranslation::installChinese();
    Rellix::Form1 window(*folder);
    window.show();
    return app.exec();
}
