/*
 * Turns the argument line into an exit status, or into an installation folder when the window is
 * to start. Both entry points share one dispatcher, which answers help, version and usage errors
 * first, then settles the folder, and only then makes the application object and runs the command.
 * Results go to standard output, notices and errors to standard error. Fetching, removing a draw
 * and the commands that read the folder have the database prepared before they run.
 */
#include "app/core/CommandDispatch.h"

#include "app/core/BacktestCommand.h"
#include "app/core/CodesCommand.h"
#include "app/core/CommandLine.h"
#include "app/core/DaySchedule.h"
#include "app/core/FetchCommand.h"
#include "app/core/GapsCommand.h"
#include "app/core/ImportCommand.h"
#include "app/core/ReportCommand.h"
#include "app/core/SummaryCommand.h"
#include "storage/Database.h"
#include "storage/MdbImport.h"
#include "storage/settings/Settings.h"
#include "support/InstallationFolder.h"
#include "support/ProgramCommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;
using ProgramCommandLine::write;

namespace {

// Returned by itself where prepareForCommand has already written the error; calling fail again
// would print a second one.
constexpr int Failed = ProgramCommandLine::ExitFailure;
const QString Program = u"Qiv-Tesk"_s;

int fail(const QString &text)
{
    return ProgramCommandLine::fail(Program, text);
}

// Asking for the version makes no folder: the per-user one counts only when it is there.
QString versionText(const CommandLine &options, const char *argv0)
{
    const QString user = InstallationFolder::userFolder();
    const auto folder =
        InstallationFolder::resolve(options.home, InstallationFolder::programFolder(argv0),
                                    QFileInfo::exists(user) ? user : QString());
    // A folder that cannot be settled does not fail the request: the version is still printed,
    // with an empty folder text.
    return ProgramCommandLine::versionText(Program, folder ? *folder : QString());
}

// Command-line modes copy an existing installation's db.mdb too, and say so on stderr.
bool prepareForCommand(const QString &home)
{
    QString notice;
    // The notice goes to standard error, so that output piped from a command holds its result
    // alone.
    const Status s = prepareDatabase(home, {}, &notice);
    if (!s)
        fail(s.error());
    else if (!notice.isEmpty())
        write(stderr, notice + u'\n');
    return s.ok();
}

int runImport(const CommandLine &options)
{
    const Result<QString> out = runImportMdb(options);
    if (!out)
        return fail(out.error());
    write(stdout, *out);
    return ProgramCommandLine::ExitOk;
}

int runRemoveDraw(const CommandLine &options)
{
    if (!prepareForCommand(options.home))
        return Failed;
    const auto removed = Database(options.home).removeDraw(*options.removeDraw);
    if (!removed)
        return fail(removed.error());
    write(stdout, u"已删除 %1 %2\n"_s.arg(removed->period, removed->digits));
    return ProgramCommandLine::ExitOk;
}

int runFetch(const QString &home, const Fetch::Source &network)
{
    QTextStream out(&ProgramCommandLine::standardOutput(true));
    QTextStream err(&ProgramCommandLine::standardError());
    // Every line --fetch writes to standard error carries its prefix, for a scheduler's log.
    if (Status s = Settings(home).checkFiles(); !s)
        return FetchCommand::fail(err, s.error());
    QString notice;
    // Called directly and not through prepareForCommand, which would write the error and the
    // notice without the prefix.
    const Status prepared = prepareDatabase(home, {}, &notice);
    if (!prepared)
        return FetchCommand::fail(err, prepared.error());
    if (!notice.isEmpty())
        FetchCommand::say(err, notice);
    // The schedule has to be applied before the run, as the period rules follow it. A bad
    // DrawsPerDay is only reported: the fetch goes on with the default.
    if (const auto schedule = DaySchedule::apply(Settings(home)); !schedule.problem.isEmpty())
        FetchCommand::say(err, schedule.problem);
    return FetchCommand::run(home, network, out, err);
}

// The commands that write their result as they go, straight to standard output.
int runWriting(const CommandLine &options)
{
    // Codes alone touch nothing in the folder.
    const bool readsFolder = !options.codes || options.add;
    if (readsFolder && !prepareForCommand(options.home))
        return Failed;
    // At most one mode is set, as the parser refuses two, so the order of this chain decides
    // nothing. runGaps can stand last without a test because dispatch has already taken import,
    // fetch and removal.
    const auto run = options.report     ? runReport
                     : options.summary  ? runSummary
                     : options.codes    ? runCodes
                     : options.backtest ? runBacktest
                                        : runGaps;
    QIODevice &out = ProgramCommandLine::standardOutput();
    const Status s = run(options, out);
    // Flushed on failure as well, so that rows written before the error are not still buffered
    // when its text goes out.
    ProgramCommandLine::flush(out);
    return s ? ProgramCommandLine::ExitOk : fail(s.error());
}

// The part both programs share; nothing when the window is to start.
std::optional<int> dispatch(int &argc, char **argv, CommandLine::Program program,
                            const Fetch::Source &network, QString *home)
{
    const QStringList arguments = ProgramCommandLine::arguments(argc, argv);
    CommandLine options = CommandLine::parse(arguments, QString());
    if (!options.error.isEmpty())
        return ProgramCommandLine::usageError(Program, options.error);
    if (options.help) {
        write(stdout, CommandLine::helpText(arguments, program));
        return ProgramCommandLine::ExitOk;
    }
    if (options.version) {
        write(stdout, versionText(options, argv[0]) + u'\n');
        return ProgramCommandLine::ExitOk;
    }
    if (!options.windowless() && program == CommandLine::Program::CommandsOnly)
        return ProgramCommandLine::usageError(Program, CommandLine::noCommandText());
    // An installed copy works in a per-user folder: never in a shared bin/, nor the current one.
    const auto folder =
        InstallationFolder::resolve(options.home, InstallationFolder::programFolder(argv[0]));
    if (!folder)
        return fail(folder.error());
    options.home = *folder;
    if (!options.windowless()) {
        *home = options.home;
        return std::nullopt;
    }
    // Made only for commands: the window needs a QApplication, and a process can hold just one
    // application object. Qt keeps a reference to argc, so it must outlive the object.
    QCoreApplication app(argc, argv);
    if (options.importMdb)
        return runImport(options);
    if (options.fetch)
        return runFetch(options.home, network);
    if (options.removeDraw)
        return runRemoveDraw(options);
    return runWriting(options);
}

} // namespace

namespace CommandDispatch {

std::optional<int> run(int &argc, char **argv, const Fetch::Source &network, QString *home)
{
    return dispatch(argc, argv, CommandLine::Program::WithWindow, network, home);
}

int runCommand(int &argc, char **argv, const Fetch::Source &network)
{
    QString home;
    // The result holds a value here: with CommandsOnly, a line without a command has returned a
    // usage error before the branch that gives nothing.
    return *dispatch(argc, argv, CommandLine::Program::CommandsOnly, network, &home);
}

} // namespace CommandDispatch
