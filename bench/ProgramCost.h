#pragma once

// Programs measured from outside, as a shell would: each run under bench_measured_run
// (MEASURED_RUN), so that its peak memory is its own and not the benchmark's.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>

struct ProgramCost
{
    double wallSeconds = 0;
    double cpuMs = 0;
    double peakMb = 0;
    int status = -1;
};

// Runs a program with its output thrown away; its wall time, CPU time and peak memory.
inline ProgramCost runProgramCost(const QString &program, const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral(MEASURED_RUN), QStringList{program} + arguments);
    ProgramCost cost;
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return cost;
    const QList<QByteArray> figures = run.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4)
        return cost;
    cost.wallSeconds = figures[0].toDouble() / 1e9;
    cost.cpuMs = figures[1].toDouble() / 1e3;
    cost.peakMb = figures[2].toDouble() / 1024;
    cost.status = figures[3].toInt();
    return cost;
}

// What a program prints on standard output, or a null array when it failed.
inline QByteArray outputOf(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Each iteration one run of the program, timed from outside; its CPU time and peak memory as
// counters.
inline void timeProgram(benchmark::State &state, const QString &program,
                        const QStringList &arguments)
{
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const ProgramCost cost = runProgramCost(program, arguments);
        if (cost.status != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(cost.wallSeconds);
        cpu += cost.cpuMs;
        peak = std::max(peak, cost.peakMb);
    }
    if (state.error_occurred())
        return;
    state.counters["child_cpu_ms"] = cpu / double(state.iterations());
    state.counters["peak_MB"] = peak;
}
