// Installs every file of <home>/download/ into <home> as Rellix does, and ends itself abruptly
// (as a kill would: no clean-up runs) just before the named step.
#include "storage/settings/Settings.h"
#include "support/FileC.h"
#include "updater/core/InstallPlan.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    const QString stopAt = QString::fromLocal8Bit(argv[2]);
    const QString version = QString::fromLocal8Bit(argv[3]);
    const QStringList names =
        QDir(QDir(home).filePath(u"download"_s)).entryList(QDir::Files, QDir::Name);
    QList<FileEntry> entries;
    for (const QString &name : names)
        entries.append({name, QString(), u"app"_s, QString()});
    auto plan = InstallPlan::make(entries, names, home);
    if (!plan)
        return 3;
    plan->setStepHook([&stopAt](const QString &step) {
        if (step == stopAt)
            ::_exit(9);
    });
    const Settings settings(home);
    const InstallPlan::Outcome outcome = plan->run(FileC(), version, [&]() -> Status {
        return settings.setValue(u"version"_s, version) ? success() : Status::failure(u"version"_s);
    });
    return outcome.ok ? 0 : 1;
}
