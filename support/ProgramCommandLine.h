#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

class QCommandLineParser;
class QIODevice;

// What every program's command line shares: --help and --version that work without a display,
// and one meaning of the exit status.
namespace ProgramCommandLine {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 2; // a usage error or a failure

// The arguments as the system gave them, the program first; needs no application object. On
// Windows they come from the wide command line, so names outside the ANSI code page survive.
QStringList arguments(int argc, const char *const *argv);

// Called first in main(). On Windows a program of the window subsystem started from a console has
// no standard streams: they go to that console then, as UTF-8. Standard output and error are
// switched to binary so that the programs print the same bytes as on Linux (lines end in LF).
// Does nothing elsewhere.
void prepareStandardStreams();

// Writes the text as UTF-8 at once, also before any application object exists.
void write(FILE *stream, const QString &text);

// Standard output and error as devices for UTF-8 text: a file or pipe gets the bytes. A Windows
// console gets the characters through its wide interface, each one whole however the bytes were
// split between writes (given in pieces, a console shows a character split between two writes as
// wrong ones, whatever its code page); its lines appear as they end. With eachLine, a file or pipe
// gets every line as it ends too (a log that both streams write keeps their order); without it,
// bulk output goes out in blocks and at flush().
QIODevice &standardOutput(bool eachLine = false);
QIODevice &standardError();
// Hands on what the device holds back (a console's unfinished line, the C library's buffer).
void flush(QIODevice &stream);

// The project's version, as the build knows it.
QString projectVersion();

// "<program> <version> <builddate>" from section [sys] of the folder's info.ini; without a folder
// or a version there, "<program> <project version>".
QString versionText(const QString &program, const QString &installationFolder = {});

// Adds --help and --version and parses the arguments (the first one names the program). Returns
// the exit status when the program ends here: 0 after printing the help or the version to
// standard output, 2 after printing the usage error (usageError) to standard error. Nothing when
// it goes on.
std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments,
                         const std::function<QString()> &versionText);

// True when the parsed line asks for the help: --help, -h or --help-all (which Qt adds beside it).
bool helpAsked(const QCommandLineParser &parser);

// The parser's help, naming the program as started also before the application object exists.
QString helpText(const QCommandLineParser &parser, const QStringList &arguments);

// Prints "<program>: <message>" to standard error and gives the failure status: every error of
// every program has this form.
int fail(const QString &program, const QString &message);
// A usage error: "<program>: <message>（用法见 <program> --help）" on standard error, status 2.
int usageError(const QString &program, const QString &message);
QString usageErrorLine(const QString &program, const QString &message);

// What went wrong in QCommandLineParser::parse, in the programs' words: Qt says it in English
// and names an unknown option without its dashes (or letter by letter). `arguments` are those
// parsed, the program first.
QString parserError(const QCommandLineParser &parser, const QStringList &arguments);

// Qt's standard options of a program with windows (-platform, -style, -reverse …), with one
// dash or two. takeQtOptions removes them and their values from `arguments`, which the
// program's parser then reads; the application object reads them from argv itself. Returns a
// usage error (a value missing), else an empty text.
QString takeQtOptions(QStringList &arguments);
// Lists them in a parser's help, as --help-all shows them.
void addQtOptions(QCommandLineParser &parser);
// True when the arguments ask for --help-all.
bool helpAllAsked(const QStringList &arguments);

// Held while a program with windows makes its application object. When Qt cannot open any
// window (no display, no platform plugin) it would abort with several lines; instead the program
// ends with status 2 and the one line "<program>: 无法打开窗口：…". What Qt logged meanwhile is
// passed on once the object stands (release()), and dropped when it could not be made.
class WindowStart
{
public:
    explicit WindowStart(const QString &program);
    ~WindowStart();
    void release();
    WindowStart(const WindowStart &) = delete;
    WindowStart &operator=(const WindowStart &) = delete;

    // The line for a window that could not open; `plugin` may be empty.
    static QString failureLine(const QString &program, const QString &plugin);

private:
    bool m_held = true;
};

} // namespace ProgramCommandLine
