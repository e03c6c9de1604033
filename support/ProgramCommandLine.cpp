#include "ProgramCommandLine.h"

#include "IniFile.h"
#include "InstallationFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#ifdef _WIN32
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString iniValue(const IniFile &ini, const QString &key)
{
    const qsizetype line = ini.findKey(u"sys"_s, key);
    return line < 0 ? QString() : ini.valueAt(line);
}

} // namespace

namespace ProgramCommandLine {

#ifdef _WIN32

namespace {

// The wide command line, when it is the one argv was made from (a test passes its own argv).
std::optional<QStringList> wideArguments(int argc, const char *const *argv)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::nullopt;
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    if (count != argc)
        return std::nullopt;
    for (int i = 0; i < argc; ++i) {
        if (list[i].toLocal8Bit() != QByteArray(argv[i]))
            return std::nullopt;
    }
    return list;
}

bool hasStream(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

UINT consoleCodePage = 0;

void restoreConsoleCodePage()
{
    if (consoleCodePage)
        SetConsoleOutputCP(consoleCodePage);
}

} // namespace

void prepareStandardStreams()
{
    bool out = hasStream(STD_OUTPUT_HANDLE);
    bool err = hasStream(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            out = std::freopen("CONOUT$", "w", stdout) != nullptr;
        if (!err)
            err = std::freopen("CONOUT$", "w", stderr) != nullptr;
    }
    // A console shows UTF-8 only in its UTF-8 code page; the user's console gets its own back.
    if (GetConsoleWindow() && !consoleCodePage) {
        consoleCodePage = GetConsoleOutputCP();
        if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
            std::atexit(restoreConsoleCodePage);
        else
            consoleCodePage = 0;
    }
    // Only streams that exist: a program started from the desktop has none.
    if (out && _fileno(stdout) >= 0)
        _setmode(_fileno(stdout), _O_BINARY);
    if (err && _fileno(stderr) >= 0)
        _setmode(_fileno(stderr), _O_BINARY);
}

#else

void prepareStandardStreams() {}

#endif

QStringList arguments(int argc, const char *const *argv)
{
#ifdef _WIN32
    if (auto wide = wideArguments(argc, argv))
        return *wide;
#endif
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

void write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString projectVersion()
{
    return QStringLiteral(QIVTESK_VERSION);
}

QString versionText(const QString &program, const QString &installationFolder)
{
    if (!installationFolder.isEmpty()) {
        QFile file(InstallationFiles::path(installationFolder, InstallationFiles::settings()));
        if (file.open(QIODevice::ReadOnly)) {
            const IniFile ini = IniFile::fromBytes(file.readAll());
            const QString version = iniValue(ini, u"version"_s);
            const QString built = iniValue(ini, u"builddate"_s);
            if (!version.isEmpty())
                return built.isEmpty() ? program + u' ' + version
                                       : program + u' ' + version + u' ' + built;
        }
    }
    return program + u' ' + projectVersion();
}

std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments,
                         const std::function<QString()> &versionText)
{
    parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QString program =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    if (!parser.parse(arguments))
        return fail(program, parser.errorText() + u" ("_s + program + u" --help)"_s);
    if (helpAsked(parser)) {
        write(stdout, helpText(parser, arguments));
        return ExitOk;
    }
    if (parser.isSet(version)) {
        write(stdout, versionText() + u'\n');
        return ExitOk;
    }
    return std::nullopt;
}

bool helpAsked(const QCommandLineParser &parser)
{
    return parser.isSet(u"help"_s) || parser.isSet(u"help-all"_s);
}

QString helpText(const QCommandLineParser &parser, const QStringList &arguments)
{
    QString text = parser.helpText();
    // Without an application object Qt cannot name the program.
    if (!QCoreApplication::instance() && !arguments.isEmpty())
        text.replace(u"<executable_name>"_s, arguments.first());
    return text;
}

int fail(const QString &program, const QString &message)
{
    write(stderr, program + u": "_s + message + u'\n');
    return ExitFailure;
}

} // namespace ProgramCommandLine
