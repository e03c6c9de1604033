// Test helper: takes the installation lock of a folder the way the main program does, says so on
// standard output and waits to be ended. Tests copy it under the main program's name.
#include "InstallationLock.h"

#include <QCoreApplication>
#include <QLockFile>
#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    // A program an update installs must answer this before it is kept.
    if (args.at(1) == QStringLiteral("--version")) {
        std::puts("lockholder");
        return 0;
    }
    // "--wait": no lock, only a process that runs until it is ended (where there is no sleep).
    if (args.at(1) == QStringLiteral("--wait"))
        return app.exec();
    // "stubborn": a copy that does not end on a polite request.
    if (args.contains(QStringLiteral("stubborn")))
        std::signal(SIGTERM, SIG_IGN);
    QLockFile lock(InstallationLock::path(args.at(1)));
    if (!lock.tryLock(0)) {
        std::puts("busy");
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    return app.exec();
}
