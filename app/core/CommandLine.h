#pragma once

#include "app/core/BacktestRequest.h"
#include "app/core/CodeConditions.h"
#include "app/core/CommandSelection.h"
#include "app/core/FileOrder.h"
#include "app/core/TableWriter.h"
#include "support/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

// What Qiv-Tesk's command line asks for: `[--home DIR] [--report [--draws N] [--pair P1,P2]
// [--range LOW-HIGH] [--format tsv|csv]]`, `[--home DIR] --summary [--draws N] [--pair P1,P2]
// [--range LOW-HIGH] [--sort file|current|largest|hits|streak] [--format tsv|csv]`,
// `[--home DIR] --gaps`, `[--home DIR] --fetch`, `--home DIR --import-mdb FILE`,
// `[--home DIR] --remove-draw PERIOD`, `[--home DIR] --codes [conditions] [--add]`,
// `[--home DIR] --backtest --file N [--pair P1,P2] [--draws D] [--start T1-T2] [--follow K]
// [--stake S] [--prize P] [--format tsv|csv]`, `--help` or
// `[--home DIR] --version`. A value is given apart or joined (`--draws 3`, `--draws=3`).
// The values are checked and typed here, once: a command takes them as they are.
struct CommandLine
{
    // Qiv-Tesk opens the window when no command is given; qiv-tesk-cli only runs commands.
    enum class Program { WithWindow, CommandsOnly };

    QString home;
    bool help = false;    // print the options and end
    bool version = false; // print the version and end
    bool report = false;
    bool summary = false;                  // the figures of each file
    bool gaps = false;                     // the periods missing from the stored history
    bool fetch = false;                    // one polling step without a window
    std::optional<QString> importMdb;      // the Access file to copy into the folder's database
    std::optional<QString> removeDraw;     // the period of a stored draw to take out
    CommandSelection selection;            // of --report and --summary
    FileOrder::Key sort = FileOrder::File; // of --summary
    TableWriter::Format format = TableWriter::Format::Tsv;
    bool codes = false; // the two-digit codes that meet the conditions
    bool add = false;   // with --codes: store them as a new number file
    CodeConditions conditions;
    bool backtest = false; // following a file once its omission reaches T
    BacktestRequest backtestRequest;

    // True when a command runs instead of the window.
    bool windowless() const
    {
        return report || summary || gaps || fetch || importMdb || removeDraw || codes || backtest;
    }

    // The first argument names the program. A line that is not understood fails with
    // ErrorCode::Usage. --help and --version pass over the checks of the other options, as long
    // as every option is known and has its value; the values of a command's options are then
    // left as they are by default.
    static Result<CommandLine> parse(const QStringList &arguments, const QString &defaultHome);
    // The options described, as --help prints them.
    static QString helpText(const QStringList &arguments, Program program = Program::WithWindow);
    // qiv-tesk-cli's usage error for a line without a command.
    static QString noCommandText();
};
