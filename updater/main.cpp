#include "storage/settings/Settings.h"
#include "support/InstallJournal.h"
#include "support/InstallationFolder.h"
#include "support/ProgramCommandLine.h"
#include "support/ReplacedFiles.h"
#include "support/ui/QtTranslation.h"
#include "updater/core/UnattendedUpdate.h"
#include "updater/ui/Form1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString Program = u"Rellix"_s;

int usageError(const QString &message)
{
    return ProgramCommandLine::usageError(Program, message);
}

} // namespace

// The command line is read before any application object exists, so that --help, --version and
// --unattended never need a display.
int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    const QStringList given = ProgramCommandLine::arguments(argc, argv);
    // Qt's own options (-platform, -style …) are the window's; QApplication reads them from argv.
    QStringList arguments = given;
    if (const QString error = ProgramCommandLine::takeQtOptions(arguments); !error.isEmpty())
        return usageError(error);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Downloads and installs an update of Qiv-Tesk.\n"
        "Qt's options for the window (-platform, -style …) are listed by --help-all."_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    const QCommandLineOption helpAll(
        u"help-all"_s, u"Show this help with Qt's options for the window and exit."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s},
                                     u"Show the installed version and exit."_s);
    const QCommandLineOption home(
        u"home"_s, u"Installation folder (default: as for Qiv-Tesk, see Qiv-Tesk --help)."_s,
        u"DIR"_s);
    const QCommandLineOption unattended(
        u"unattended"_s, u"Check, download and install without a window; exit 0 or 2."_s);
    parser.addOptions({help, helpAll, version, home, unattended});
    if (!parser.parse(arguments))
        return usageError(ProgramCommandLine::parserError(parser, arguments));
    if (!parser.positionalArguments().isEmpty())
        return usageError(u"多余的参数：%1"_s.arg(parser.positionalArguments().first()));
    if (parser.isSet(home) && !QFileInfo(parser.value(home)).isDir())
        return usageError(u"文件夹不存在：%1"_s.arg(parser.value(home)));

    // An installed copy works in the same per-user folder as Qiv-Tesk, never the current one.
    const auto installation = [&] {
        return InstallationFolder::resolve(parser.value(home),
                                           InstallationFolder::programFolder(argv[0]));
    };
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        if (parser.isSet(helpAll))
            ProgramCommandLine::addQtOptions(parser);
        ProgramCommandLine::write(stdout, ProgramCommandLine::helpText(parser, given));
        return ProgramCommandLine::ExitOk;
    }
    if (parser.isSet(version) || parser.isSet(unattended)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(Program);
        const auto folder = installation();
        if (!folder)
            return ProgramCommandLine::fail(Program, folder.error());
        QTextStream out(&ProgramCommandLine::standardOutput(true));
        if (parser.isSet(version)) {
            const QString installed = Settings(*folder).version();
            out << Program << u' '
                << (installed.isEmpty() ? QStringLiteral(QIVTESK_VERSION) : installed) << Qt::endl;
            return ProgramCommandLine::ExitOk;
        }
        QTextStream err(&ProgramCommandLine::standardError());
#ifdef Q_OS_WIN
        ReplacedFiles::tidy(*folder);
#endif
        // An install a killed run left half done is put back (or finished) first.
        if (const QString recovered = InstallJournal::recover(*folder); !recovered.isEmpty())
            out << recovered << Qt::endl;
        return UnattendedUpdate(*folder, InstallationFolder::programFolder(argv[0])).run(out, err);
    }

    const auto folder = installation();
    if (!folder)
        return ProgramCommandLine::fail(Program, folder.error());
    // Without a display: one line and status 2, not Qt's abort.
    ProgramCommandLine::WindowStart starting(Program);
#ifdef Q_OS_WIN
    // A copy of this updater that replaced itself last time is no longer running now.
    ReplacedFiles::tidy(*folder);
#endif
    QApplication app(argc, argv);
    starting.release();
    QApplication::setApplicationName(Program);
    if (const QString recovered = InstallJournal::recover(*folder); !recovered.isEmpty())
        qInfo("%s", qUtf8Printable(recovered));
    QGuiApplication::setDesktopFileName(u"rellix"_s);
    QtTranslation::installChinese();
    Rellix::Form1 window(*folder);
    window.show();
    return app.exec();
}
