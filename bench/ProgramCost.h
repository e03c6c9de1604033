#pragma once

// Starts a program with its output thrown away and measures it from outside, as a shell would:
// wall time from its start to its end, its CPU time and its peak memory. It runs under
// qivtesk-measure (QIVTESK_MEASURE), so the peak is its own and not this process's.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ProgramCost
{
    double wallSeconds = 0;
    double cpuMs = 0;
    double peakMb = 0;
    int status = -1;
};

inline ProgramCost runProgramCost(const QString &program, const QStringList &arguments)
{
    QList<QByteArray> bytes{QByteArrayLiteral(QIVTESK_MEASURE), program.toLocal8Bit()};
    for (const QString &a : arguments)
        bytes << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    ProgramCost cost;
    int report[2];
    if (pipe(report) != 0)
        return cost;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    char line[128] = {};
    const ssize_t n = started ? read(report[0], line, sizeof line - 1) : -1;
    close(report[0]);
    if (started)
        waitpid(pid, nullptr, 0);
    int status = -1;
    long peakKb = 0;
    long long cpuUs = 0, wallNs = 0;
    if (n > 0 && std::sscanf(line, "%d %ld %lld %lld", &status, &peakKb, &cpuUs, &wallNs) == 4) {
        cost.status = status;
        cost.peakMb = double(peakKb) / 1024;
        cost.cpuMs = double(cpuUs) / 1e3;
        cost.wallSeconds = double(wallNs) / 1e9;
    }
    return cost;
}
