#include "app/core/CommandDispatch.h"
#include "storage/MdbWorker.h"
#include "support/ProgramCommandLine.h"

// Qiv-Tesk's commands without its window: linked against Qt Core, Sql and Network only, so a run
// from a script or a scheduler starts without the graphics libraries.
int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    // An Access file is read in a child of this program, as Qiv-Tesk reads it in a child of itself.
    if (MdbWorker::requested(argc, argv))
        return MdbWorker::run(argc, argv);
    return CommandDispatch::runCommand(argc, argv);
}
