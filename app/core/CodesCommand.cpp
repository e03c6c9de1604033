#include "CodesCommand.h"

#include "CodeConditions.h"
#include "Database.h"
#include "NumberFiles.h"
#include "TableWriter.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

int runCodes(const CommandLine &options, QIODevice &out, QString *error)
{
    const QString codes = CodeConditions::codesText(options.conditions.codes());
    QString text = codes + u'\n';
    if (options.add) {
        const auto file = NumberFiles::prepare(codes);
        if (!file) {
            *error = NumberFiles::badTextMessage();
            return 2;
        }
        const auto id = NumberFiles::add(Database(options.home), file->stored);
        if (!id) {
            *error = id.error();
            return 2;
        }
        text += QString::number(*id) + u'\n';
    }
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size()) {
        *error = TableWriter::failedMessage();
        return 2;
    }
    return 0;
}
