/*
 * Lists the codes that meet the conditions and, on request, stores them as a number file. The
 * reply is assembled in full first, so an error while storing returns before anything is written.
 */
#include "app/core/CodesCommand.h"

#include "app/core/CodeConditions.h"
#include "app/core/NumberFiles.h"
#include "app/core/TableWriter.h"
#include "storage/Database.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

Status runCodes(const CommandLine &options, QIODevice &out)
{
    const QString codes = CodeConditions::codesText(options.conditions.codes());
    QString text = codes + u'\n';
    if (options.add) {
        const auto file = NumberFiles::prepare(codes);
        if (!file)
            return Status::failure(file);
        const auto id = NumberFiles::add(Database(options.home), file->stored);
        if (!id)
            return Status::failure(id);
        text += QString::number(*id) + u'\n';
    }
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure too, not just an error result.
    if (out.write(bytes) != bytes.size())
        return Status::failure(TableWriter::failedMessage());
    return success();
}
