/*
 * Gives console and window programs one way to read arguments, print text and report errors.
 * Arguments come in as Unicode, takeQtOptions can strip the ones meant for Qt, and parse answers
 * help, version and usage errors with an exit code, or with nothing when the program should go on.
 * Output goes through static stream devices over the C library's stdout and stderr. WindowStart
 * holds back Qt's messages in file-level state while the application object is made, then replays
 * them or replaces them with one line if Qt gives up.
 */
#include "support/ProgramCommandLine.h"

#include "support/IniFile.h"
#include "support/InstallationFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString iniValue(const IniFile &ini, const QString &key)
{
    // A negative line number means the key is absent; callers treat that like an empty value.
    const qsizetype line = ini.findKey(u"sys"_s, key);
    return line < 0 ? QString() : ini.valueAt(line);
}

// Qt's standard options that a QApplication reads from its arguments (the X11 ones under xcb).
struct QtOption
{
    const char16_t *name;
    const char16_t *value; // empty: a switch
    const char16_t *description;
    // Where this is false, the form with "=" is not recognised as Qt's and stays in the argument
    // list for the program's own parser.
    bool joined; // Qt also reads -name=value
};

const QtOption QtOptions[] = {
    {u"platform", u"platformName[:options]", u"Qt's platform plugin, e.g. xcb, wayland, offscreen.",
     false},
    {u"platformpluginpath", u"path", u"Where Qt looks for the platform plugins.", false},
    {u"platformtheme", u"theme", u"Qt's platform theme.", false},
    {u"plugin", u"plugin", u"An additional Qt plugin to load; may be given more than once.", false},
    {u"qwindowgeometry", u"geometry", u"The main window's geometry, e.g. 1000x700+50+50.", false},
    {u"qwindowicon", u"icon", u"The windows' default icon.", false},
    {u"qwindowtitle", u"title", u"The first window's title.", false},
    {u"reverse", u"", u"Lays the windows out from right to left.", false},
    {u"session", u"session", u"Restores an earlier session of the desktop.", false},
    {u"style", u"style", u"The widget style, e.g. fusion.", true},
    {u"stylesheet", u"file", u"A Qt style sheet for the whole program.", true},
    {u"widgetcount", u"", u"Prints how many widgets were left at the end (debugging).", false},
    {u"display", u"hostname:screen_number", u"The X display to use (xcb).", false},
    {u"geometry", u"geometry", u"The main window's geometry (xcb).", false},
};

// Finds the table entry for an argument written with one dash or two, or null when it is not Qt's.
// For "-style=fusion" the name is "style" and joined becomes true, which that entry allows;
// "-platform=xcb" gives null because its entry does not. joined is left untouched when the
// argument is no option at all.
const QtOption *qtOption(const QString &argument, bool *joined)
{
    if (!argument.startsWith(u'-') || argument == u"-" || argument == u"--")
        return nullptr;
    QString name = argument.mid(argument.startsWith(u"--"_s) ? 2 : 1);
    *joined = name.contains(u'=');
    name = name.section(u'=', 0, 0);
    for (const QtOption &o : QtOptions) {
        if (name == QStringView(o.name) && (!*joined || o.joined))
            return &o;
    }
    return nullptr;
}

// The Qt messages logged while a window program makes its application object.
struct LoggedMessage
{
    QtMsgType type;
    // The strings are copied because the pointers in Qt's message context need not outlive the
    // handler call.
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// A Qt message handler is a plain function without an object, so its state lives here. WindowStart
// fills and empties it, which allows only one active WindowStart at a time.
QString windowProgram;
QList<LoggedMessage> logged;
QtMessageHandler previousHandler = nullptr;

void holdWindowStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        // A null pointer becomes a null QByteArray, which release() turns back into a null
        // pointer.
        logged.append({type, QByteArray(context.file), context.line, QByteArray(context.function),
                       QByteArray(context.category), text});
        return;
    }
    // Qt gives up on every window: the one line, instead of Qt's several and its abort.
    QString plugin;
    // Takes the first held message that names a plugin: one containing platform plugin "xcb"
    // yields xcb. With no match the name stays empty and failureLine words the reason without it.
    static const QRegularExpression named(u"platform plugin \"([^\"]+)\""_s);
    for (const LoggedMessage &m : std::as_const(logged)) {
        if (const auto match = named.match(m.text); match.hasMatch()) {
            plugin = match.captured(1);
            break;
        }
    }
    ProgramCommandLine::write(
        stderr, ProgramCommandLine::WindowStart::failureLine(windowProgram, plugin) + u'\n');
    // Ends the process without running destructors or flushing streams, so the line has to be out
    // already; write() flushes it. Returning instead would let Qt abort.
    std::_Exit(ProgramCommandLine::ExitFailure);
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
    // CommandLineToArgvW returns a single block that the caller frees. The strings are copied by
    // now, so it is released before the early returns below.
    LocalFree(wide);
    if (count != argc)
        return std::nullopt;
    // Each wide argument, converted to the local code page, must equal its argv entry. A single
    // difference means argv came from elsewhere, and arguments() then decodes argv itself.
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

// The user's own code page while ours is set. 0 means there is nothing to restore.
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
    // Only a missing stream is reopened on the parent's console, so output redirected to a file or
    // pipe stays where it was sent.
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            out = std::freopen("CONOUT$", "w", stdout) != nullptr;
        if (!err)
            err = std::freopen("CONOUT$", "w", stderr) != nullptr;
    }
    // A console shows UTF-8 only in its UTF-8 code page; the user's console gets its own back.
    if (GetConsoleWindow() && !consoleCodePage) {
        consoleCodePage = GetConsoleOutputCP();
        // The exit handler is registered only if the page was really changed. Otherwise the
        // variable returns to 0.
        if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
            std::atexit(restoreConsoleCodePage);
        else
            consoleCodePage = 0;
    }
    // Only streams that exist: a program started from the desktop has none.
    if (out && _fileno(stdout) >= 0)
        _setmode(_fileno(stdout), _O_BINARY);
    // Binary mode writes "\n" as it is, without turning it into "\r\n".
    if (err && _fileno(stderr) >= 0)
        _setmode(_fileno(stderr), _O_BINARY);
}

#else

void prepareStandardStreams() {}

#endif

QStringList arguments(int argc, const char *const *argv)
{
#ifdef _WIN32
    // argv holds the local code page, which may lack characters of a file name, so the wide form
    // is preferred.
    if (auto wide = wideArguments(argc, argv))
        return *wide;
#endif
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

namespace {

// A write-only QIODevice over a C stream it does not own and never closes. On Windows, text for a
// real console is decoded and written as UTF-16, while files and pipes receive the bytes
// unchanged.
class StandardStream : public QIODevice
{
public:
    StandardStream(FILE *stream, bool eachLine) : m_stream(stream), m_eachLine(eachLine)
    {
        // Unbuffered, so that each write reaches writeData at once and QIODevice keeps no second
        // buffer that handOn would miss.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~StandardStream() override { handOn(); }

    void handOn()
    {
#ifdef _WIN32
        writeConsole();
#endif
        std::fflush(m_stream);
    }

protected:
    qint64 readData(char *, qint64) override
    {
        return -1;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
#ifdef _WIN32
        if (console()) {
            // The decoder keeps its state between calls, so a UTF-8 character split over two
            // writes is completed by the second one.
            m_pending += m_decoder(QByteArrayView(data, size));
            // Text without a line end waits here until 8192 units have gathered or handOn is
            // called.
            if (m_pending.contains(u'\n') || m_pending.size() >= 8192)
                writeConsole();
            return size;
        }
#endif
        if (std::fwrite(data, 1, size_t(size), m_stream) != size_t(size))
            return -1;
        // Only the last byte counts: "a\n" is flushed, while "a\nb" stays in the C library's
        // buffer until a later flush.
        if (m_eachLine && size > 0 && data[size - 1] == '\n')
            std::fflush(m_stream);
        return size;
    }

private:
#ifdef _WIN32
    HANDLE console()
    {
        // Looked up once, at the first write, and remembered. GetConsoleMode succeeds only for a
        // console, so a file or pipe leaves the handle null. Streams must therefore be prepared
        // before anything is written through this class.
        if (!m_checked) {
            m_checked = true;
            const int fd = _fileno(m_stream);
            const auto handle = fd >= 0 ? HANDLE(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE;
            DWORD mode = 0;
            if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
                m_console = handle;
        }
        return m_console;
    }
    void writeConsole()
    {
        if (m_pending.isEmpty() || !console())
            return;
        // What went through the C library before comes first.
        std::fflush(m_stream);
        auto chars = reinterpret_cast<const wchar_t *>(m_pending.utf16());
        qsizetype left = m_pending.size();
        // A call may take fewer characters than offered, so the loop goes on from where it
        // stopped. A failed call, or one that writes nothing, ends it and the rest is dropped;
        // otherwise a lost console would loop forever.
        while (left > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(m_console, chars, DWORD(std::min<qsizetype>(left, 8192)), &written,
                               nullptr) ||
                written == 0)
                break;
            chars += written;
            left -= written;
        }
        m_pending.clear();
    }

    bool m_checked = false;
    HANDLE m_console = nullptr;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_pending;
#endif
    FILE *m_stream;
    bool m_eachLine;
};

} // namespace

QIODevice &standardOutput(bool eachLine)
{
    // Both write through the one buffer of the C library, so their order holds.
    static StandardStream blocks(stdout, false);
    // Static, so the devices last until normal program exit, when their destructors hand on what
    // is still held.
    static StandardStream lines(stdout, true);
    return eachLine ? static_cast<QIODevice &>(lines) : blocks;
}

QIODevice &standardError()
{
    static StandardStream stream(stderr, true);
    return stream;
}

void flush(QIODevice &stream)
{
    // A device of another kind, such as a buffer passed by a caller, is left alone.
    if (auto own = dynamic_cast<StandardStream *>(&stream))
        own->handOn();
}

void write(FILE *stream, const QString &text)
{
    // Any stream other than stderr ends up on standard output.
    QIODevice &device = stream == stderr ? standardError() : standardOutput();
    device.write(text.toUtf8());
    flush(device);
}

QString projectVersion()
{
    return QStringLiteral(QIVTESK_VERSION);
}

QString versionText(const QString &program, const QString &installationFolder)
{
    // The version in info.ini wins over the compiled-in one. An empty folder name, an unreadable
    // file or an empty version falls through to projectVersion(), and a build date without a
    // version is ignored.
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

// Returns the exit code when the program should end now, or nullopt when it should carry on.
// versionText is called only if the version was asked for, so its cost, such as reading a file, is
// not paid on a normal start.
std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments,
                         const std::function<QString()> &versionText)
{
    parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    // The same name on every system: a message never depends on how the program was started.
    if (program.endsWith(u".exe"_s, Qt::CaseInsensitive))
        program.chop(4);
    // Errors come before help: an unknown option next to --help gives the usage error, not the
    // help text.
    if (!parser.parse(arguments))
        return usageError(program, parserError(parser, arguments));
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
    // Both names are registered by addHelpOption, which has to run on the parser first.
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

// Returns the exit code, so a caller can print and leave in one statement.
int fail(const QString &program, const QString &message)
{
    write(stderr, program + u": "_s + message + u'\n');
    return ExitFailure;
}

QString usageErrorLine(const QString &program, const QString &message)
{
    return program + u": "_s + message + u"（用法见 "_s + program + u" --help）"_s;
}

int usageError(const QString &program, const QString &message)
{
    write(stderr, usageErrorLine(program, message) + u'\n');
    return ExitFailure;
}

QString parserError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList rest = arguments.mid(1);
    // Qt strips the dashes from unknown names. With "-xyz" typed it reports "x" first; the search
    // finds the word containing it and the message names "-xyz". For "--foo=1" the message names
    // "--foo". If no typed word fits, the bare name is shown with one dash.
    if (!parser.unknownOptionNames().isEmpty()) {
        // Single-dash words are read letter by letter: name the whole word, as it was typed.
        const QString name = parser.unknownOptionNames().first();
        const auto typed = std::find_if(rest.begin(), rest.end(), [&](const QString &a) {
            const QString option = a.section(u'=', 0, 0);
            return option == u"--"_s + name ||
                   (option.startsWith(u'-') && !option.startsWith(u"--"_s) &&
                    option.contains(name));
        });
        return u"无法识别的选项：%1"_s.arg(typed != rest.end() ? typed->section(u'=', 0, 0)
                                                               : u"-"_s + name);
    }
    // Qt names the option as typed in both.
    static const QRegularExpression missing(u"^Missing value after '(.*)'\\.$"_s);
    static const QRegularExpression unexpected(u"^Unexpected value after '(.*)'\\.$"_s);
    // The patterns expect Qt's English wording; any other text is passed on unchanged.
    const QString error = parser.errorText();
    if (const auto m = missing.match(error); m.hasMatch())
        return u"选项 %1 缺少参数。"_s.arg(m.captured(1));
    if (const auto m = unexpected.match(error); m.hasMatch())
        return u"选项 %1 不接受参数。"_s.arg(m.captured(1));
    return error;
}

// Removes Qt's options from the list in place and returns an error text, or an empty string on
// success. The scan starts after the program name and stops at "--", since what follows are plain
// arguments.
QString takeQtOptions(QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size();) {
        if (arguments[i] == u"--")
            break;
        bool joined = false;
        const QtOption *option = qtOption(arguments[i], &joined);
        if (!option) {
            ++i;
            continue;
        }
        const bool takesValue = !QStringView(option->value).isEmpty();
        // A value must follow as its own word unless it was joined with "=". On this error,
        // options found earlier have already been removed.
        if (takesValue && !joined && i + 1 >= arguments.size())
            return u"选项 %1 缺少参数。"_s.arg(arguments[i]);
        // The index stays put because the next argument moves into this place. From "p -style
        // fusion x", two entries go at index 1, and "x" is examined there next.
        arguments.remove(i, takesValue && !joined ? 2 : 1);
    }
    return {};
}

void addQtOptions(QCommandLineParser &parser)
{
    for (const QtOption &o : QtOptions) {
        // An empty value name makes QCommandLineOption a switch, which matches the table's
        // convention.
        const QString value = QString::fromUtf16(o.value);
        parser.addOption(QCommandLineOption(QString::fromUtf16(o.name),
                                            QString::fromUtf16(o.description), value));
    }
}

bool helpAllAsked(const QStringList &arguments)
{
    // Searches the raw list for the exact word, so it can be asked before any parser exists.
    return arguments.mid(1).contains(u"--help-all"_s);
}

// Must be made before the application object, as messages sent earlier go straight to the previous
// handler.
WindowStart::WindowStart(const QString &program)
{
    windowProgram = program;
    logged.clear();
    previousHandler = qInstallMessageHandler(holdWindowStartMessage);
}

WindowStart::~WindowStart()
{
    release();
}

void WindowStart::release()
{
    // Clears the flag as it tests it, so the destructor does nothing after an explicit release().
    if (!std::exchange(m_held, false))
        return;
    // The old handler goes back before the replay, so a message raised meanwhile is not added to
    // the held list.
    qInstallMessageHandler(previousHandler);
    const QList<LoggedMessage> messages = std::exchange(logged, {});
    for (const LoggedMessage &m : messages) {
        // The context only borrows these pointers; m keeps the strings alive during the call.
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        if (previousHandler)
            previousHandler(m.type, context, m.text);
    }
}

QString WindowStart::failureLine(const QString &program, const QString &plugin)
{
    // An empty plugin name selects the general reason; otherwise the name is quoted in the text.
    const QString reason = plugin.isEmpty()
                               ? u"没有可用的 Qt 平台插件（没有可用的显示？）"_s
                               : u"Qt 平台插件“%1”无法启动（没有可用的显示？）"_s.arg(plugin);
    return program + u": 无法打开窗口："_s + reason + u"。不开窗口的用法见 "_s + program +
           u" --help。"_s;
}

} // namespace ProgramCommandLine
