// The start of a command-line run, measured from outside: qiv-tesk-cli --summary on a one-draw
// installation beside a plain SQLite program that prints the same figures, and Qiv-Tesk (the
// window's program) running the same command. The plain program's output is checked to be the
// command's before anything is timed.
#include "bench/BenchData.h"
#include "bench/ProgramCost.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>

namespace {

const QString Bin = QStringLiteral(QIVTESK_BIN);

QStringList commandArguments(const QString &home, qint64 draws)
{
    return {u"--home"_qs, home, u"--summary"_qs, u"--draws"_qs, QString::number(draws)};
}

QStringList plainArguments(const QString &home, qint64 draws)
{
    return {home + u"/db.sqlite3"_qs, QString::number(draws)};
}

const QString Plain = QStringLiteral(SUMMARY_REFERENCE);

void measure(benchmark::State &state, const QString &program,
             QStringList (*arguments)(const QString &, qint64))
{
    const QString home = BenchData::home(state.range(0), int(state.range(1)));
    static bool checked = false;
    if (!checked) {
        const QByteArray command =
            outputOf(Bin + u"/qiv-tesk-cli"_qs, commandArguments(home, state.range(0)));
        const QByteArray plain = outputOf(Plain, plainArguments(home, state.range(0)));
        if (command.isEmpty() || command != plain) {
            state.SkipWithError("the plain program does not print what --summary prints");
            return;
        }
        checked = true;
    }
    timeProgram(state, program, arguments(home, state.range(0)));
}

void plainSummary(benchmark::State &state)
{
    measure(state, Plain, plainArguments);
}
void cliSummary(benchmark::State &state)
{
    measure(state, Bin + u"/qiv-tesk-cli"_qs, commandArguments);
}
void windowProgramSummary(benchmark::State &state)
{
    measure(state, Bin + u"/Qiv-Tesk"_qs, commandArguments);
}

BENCHMARK(plainSummary)->Args({1, 1})->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(cliSummary)->Args({1, 1})->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(windowProgramSummary)->Args({1, 1})->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"cliSummary/1/1", "plainSummary/1/1"},
        {"cliSummary/1/1", "plainSummary/1/1", true},
        {"windowProgramSummary/1/1", "plainSummary/1/1"},
        {"windowProgramSummary/1/1", "plainSummary/1/1", true},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
