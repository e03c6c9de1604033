// Runs a program and reports its own cost on descriptor 3: "status peak_kB cpu_us wall_ns".
// A child's peak memory counts that of the process it was forked from (the kernel keeps the high
// mark across exec), so a benchmark cannot measure a program it starts itself: this small
// launcher is forked from instead. Usage: qivtesk-measure PROGRAM [ARGUMENTS...]
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        close(3);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 2;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const long long cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                            usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    const long long wallNs =
        (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
    dprintf(3, "%d %ld %lld %lld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
            cpuUs, wallNs);
    return 0;
}
