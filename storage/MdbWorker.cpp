/*
 * Runs the reading of an Access file in a child process and turns its output into a result. The
 * child side writes reports as single lines through report and ends with an exit status; the
 * parent, copyInChild, gathers the bytes, cuts them into lines and hands each to readReport, which
 * passes progress on and keeps counts or an error in Reports. The parent judges these only after
 * the child has ended, together with how it ended.
 */
#include "storage/MdbWorker.h"

#include "support/ProgramModule.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Reports
{
    std::optional<MdbImportCounts> counts;
    QString error;
};

void readReport(const QByteArray &line, Reports &reports, const MdbImportProgress &progress)
{
    const QString text = QString::fromUtf8(line).trimmed();
    const QStringList words = text.split(u' ');
    // The word count must fit as well, so a cut line is ignored. Other lines fall through without
    // effect.
    if (words.size() == 3 && words[0] == u"progress") {
        if (progress)
            progress(words[1].toLongLong(), words[2].toLongLong());
    } else if (words.size() == 4 && words[0] == u"counts") {
        reports.counts = MdbImportCounts{
            words[1].toLongLong(), words[2].toLongLong(), words[3].toLongLong(), {}};
    } else if (words[0] == u"error") {
        // Skips "error " with its six characters and keeps the spaces in the rest: "error no such
        // file" gives "no such file".
        reports.error = text.mid(6);
    }
}

} // namespace

namespace MdbWorker {

bool requested(int argc, char **argv)
{
    return argc >= 2 && std::strcmp(argv[1], Option) == 0;
}

void report(const QString &line)
{
    // A line break inside the text would split the report and the parent would lose the second
    // half.
    const QByteArray bytes = QString(line).replace(u'\n', u' ').toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Output to a pipe is buffered; without the flush progress would arrive late and the parent
    // could take the child to hang.
    std::fflush(stdout);
}

int refuse(const QString &text)
{
    report(u"error "_s + text);
    return 2;
}

int runModule(const QString &programFolder, int argc, char **argv)
{
    const auto f = ProgramModule::resolve(programFolder, QString::fromLatin1(ModuleName),
                                          ModuleFunction, u"读取 Access 数据库"_s);
    if (!f)
        return refuse(f.error());
    // The cast is unchecked: the library's function must have exactly the signature of ModuleRun.
    return reinterpret_cast<ModuleRun>(*f)(argc, argv);
}

Result<MdbImportCounts> copyInChild(const QString &program, const QString &mdbPath,
                                    const QString &sqlitePath, const MdbImportProgress &progress,
                                    int quietLimitMs)
{
    using R = Result<MdbImportCounts>;
    const QString name = QDir::toNativeSeparators(mdbPath);
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice()); // libmdb's complaints
    child.start(program, {QString::fromLatin1(Option), mdbPath, sqlitePath}, QIODevice::ReadOnly);
    if (!child.waitForStarted())
        return R::failure(u"无法启动读取 Access 数据库文件的程序：%1"_s.arg(child.errorString()));

    Reports reports;
    // Holds an unfinished line between reads: "progr" waits here until "ess 5 9" and its line
    // break arrive.
    QByteArray pending;
    const auto readLines = [&] {
        pending += child.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            readReport(pending.left(end), reports, progress);
            pending.remove(0, end + 1);
        }
    };
    QDeadlineTimer quiet(quietLimitMs);
    while (child.state() != QProcess::NotRunning) {
        // Wakes at least every 200 ms to check the time limit. Any output restarts the limit, so
        // it bounds silence and not the whole copy.
        if (child.waitForReadyRead(200)) {
            readLines();
            quiet.setRemainingTime(quietLimitMs);
        } else if (child.state() != QProcess::NotRunning && quiet.hasExpired()) {
            child.kill();
            // Waits for the end of the child, so that it no longer uses the SQLite file when the
            // caller removes it.
            child.waitForFinished();
            return R::failure(u"读取 Access 数据库文件 %1 时超过 %2 秒没有进展，已停止读取，"
                              "文件可能已损坏。"_s.arg(name)
                                  .arg(quietLimitMs / 1000));
        }
    }
    // Fetches what the child wrote between the last read and its exit, which is usually where the
    // counts are.
    readLines();
    // Counts alone are not enough: a child that crashes or fails after reporting them has not
    // finished properly.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && reports.counts)
        return *reports.counts;
    if (child.exitStatus() == QProcess::NormalExit && !reports.error.isEmpty())
        return R::failure(reports.error);
    return R::failure(
        u"读取 Access 数据库文件 %1 时读取程序异常终止，文件可能已损坏。"_s.arg(name));
}

} // namespace MdbWorker
