// Test helper: takes the installation lock of a folder the way the main program does, says so on
// standard output and waits to be ended. Tests copy it under the main program's name. A copy with
// a stand-in trailer at its end (fakeProgram in LockHolder.h) does what the trailer says instead:
// a program for an update to install that runs on every system.
#include "support/InstallationLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <csignal>
#include <cstdio>
#include <optional>

// A copy that ends in "\n#stand-in:<exit code>:<text>\n" prints the text and ends with the code,
// whatever it is asked.
static std::optional<int> actAsStandIn()
{
    QFile self(QCoreApplication::applicationFilePath());
    const QByteArray bytes = self.open(QIODevice::ReadOnly) ? self.readAll() : QByteArray();
    // Put together at run time, so that the helper's own bytes never hold the marker whole.
    const QByteArray marker = QByteArray("\n#stand") + "-in:";
    const qsizetype at = bytes.lastIndexOf(marker);
    if (at < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray trailer = bytes.mid(at + marker.size()).chopped(1);
    const qsizetype colon = trailer.indexOf(':');
    std::puts(trailer.mid(colon + 1).constData());
    return trailer.left(colon).toInt();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (const std::optional<int> code = actAsStandIn())
        return *code;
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
