// qiv-tesk-cli's Access reader, a library loaded by the reading child alone
// (MdbWorker::runModule): no other run of the program loads libmdb.
#include "storage/MdbWorker.h"
#include "storage/mdb/MdbChild.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT int qivtesk_mdb_child(int argc, char **argv)
{
    return MdbWorker::run(argc, argv);
}

// The loader's type and this function must agree.
static_assert(std::is_same_v<decltype(&qivtesk_mdb_child), MdbWorker::ModuleRun>);
