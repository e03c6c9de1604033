#include "ReportCommand.h"

#include "CommandSelection.h"
#include "GridReport.h"
#include "SummaryCommand.h"
#include "TableWriter.h"

using namespace Qt::StringLiterals;

namespace {

// Options that go only with some modes, and the combinations of modes that cannot be.
QString misuse(const CommandLine &c, const QStringList &modes)
{
    if (c.fetch && c.report)
        return u"选项 --fetch 与 --report 不能同时使用。"_s;
    if (c.importMdb && (c.report || c.fetch))
        return u"选项 --import-mdb 不能与 %1 同时使用。"_s.arg(c.report ? u"--report"_s
                                                                        : u"--fetch"_s);
    if (modes.size() > 1)
        return u"选项 %1 与 %2 不能同时使用。"_s.arg(modes[0], modes[1]);
    if (c.sort && !c.summary)
        return u"选项 --sort 只能与 --summary 一起使用。"_s;
    if (c.format && !c.summary && !c.report)
        return u"选项 --format 只能与 --summary 或 --report 一起使用。"_s;
    if (c.gaps && (c.draws || c.pair || c.range))
        return u"选项 %1 不能与 --gaps 一起使用。"_s.arg(c.draws  ? u"--draws"_s
                                                         : c.pair ? u"--pair"_s
                                                                  : u"--range"_s);
    if (c.sort && !SummaryOrder::named(*c.sort))
        return u"排序方式“%1”无效，可用 file、current、largest、hits 或 streak。"_s.arg(*c.sort);
    if (c.format && !TableWriter::formatNamed(*c.format))
        return u"输出格式“%1”无效，可用 tsv 或 csv。"_s.arg(*c.format);
    return {};
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, const QString &defaultHome)
{
    CommandLine c;
    c.home = defaultHome;
    QStringList modes; // in the order given
    for (qsizetype i = 1; i < arguments.size() && c.error.isEmpty(); ++i) {
        const QString &arg = arguments[i];
        auto value = [&](std::optional<QString> *into) {
            if (i + 1 >= arguments.size())
                c.error = u"选项 %1 缺少参数。"_s.arg(arg);
            else
                *into = arguments[++i];
        };
        auto mode = [&](bool *flag) {
            *flag = true;
            modes << arg;
        };
        std::optional<QString> home;
        if (arg == u"--home") {
            value(&home);
            c.home = home.value_or(c.home);
        } else if (arg == u"--report") {
            mode(&c.report);
        } else if (arg == u"--summary") {
            mode(&c.summary);
        } else if (arg == u"--gaps") {
            mode(&c.gaps);
        } else if (arg == u"--fetch") {
            mode(&c.fetch);
        } else if (arg == u"--import-mdb") {
            value(&c.importMdb);
            modes << arg;
        } else if (arg == u"--draws") {
            value(&c.draws);
        } else if (arg == u"--pair") {
            value(&c.pair);
        } else if (arg == u"--range") {
            value(&c.range);
        } else if (arg == u"--sort") {
            value(&c.sort);
        } else if (arg == u"--format") {
            value(&c.format);
        } else {
            c.error = u"无法识别的选项：%1"_s.arg(arg);
        }
    }
    if (c.error.isEmpty())
        c.error = misuse(c, modes);
    return c;
}

int runReport(const CommandLine &options, QIODevice &out, QString *error)
{
    const auto selection = CommandSelection::fromOptions(options);
    if (!selection) {
        *error = selection.error();
        return 2;
    }
    const TableWriter::Format format =
        TableWriter::formatNamed(options.format.value_or(u"tsv"_s)).value();
    if (Status s = writeReport(Database(options.home), *selection, out, format); !s) {
        *error = s.error();
        return 2;
    }
    return 0;
}
