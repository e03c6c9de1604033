#include "app/core/CommandDispatch.h"
#include "storage/MdbWorker.h"
#include "support/Fetch.h"
#include "support/InstallationFolder.h"
#include "support/ProgramCommandLine.h"

#include <QCoreApplication>

// Qiv-Tesk's commands without its window: linked against Qt Core and SQLite only, so a run from a
// script or a scheduler starts without the graphics libraries. The network part (--fetch) and
// the Access reader are libraries of their own, loaded only where they are used.
int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    // An Access file is read in a child of this program, as Qiv-Tesk reads it in a child of itself.
    if (MdbWorker::requested(argc, argv))
        return MdbWorker::runModule(InstallationFolder::programFolder(argv[0]), argc, argv);
    return CommandDispatch::runCommand(
        argc, argv, [] { return Fetch::fromModule(QCoreApplication::applicationDirPath()); });
}
