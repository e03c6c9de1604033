/*
 * Runs one Access copy for the parent process: takes the source and target paths from the command
 * line, hands them to copyMdbInto() and reports progress and the final counts as lines of text.
 */
#include "storage/mdb/MdbChild.h"

#include "storage/MdbWorker.h"
#include "storage/mdb/MdbCopy.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace MdbWorker {

int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program's name counts as the first of the four.
    if (args.size() != 4)
        return refuse(u"读取程序的参数不对。"_s);
    const auto counts = copyMdbInto(args[2], args[3], [](qint64 done, qint64 total) {
        report(u"progress %1 %2"_s.arg(done).arg(total));
    });
    if (!counts)
        return refuse(counts.error());
    report(
        u"counts %1 %2 %3"_s.arg(counts->draws).arg(counts->files).arg(counts->duplicatePeriods));
    return 0;
}

} // namespace MdbWorker
