#include "CommandLine.h"

#include "CommandSelection.h"
#include "ProgramCommandLine.h"
#include "SummaryCommand.h"
#include "TableWriter.h"

#include <QCommandLineParser>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The options that take a value, and where it goes.
struct ValueOption
{
    QString name;
    std::optional<QString> CommandLine::*field;
};

const ValueOption Values[] = {
    {u"import-mdb"_s, &CommandLine::importMdb}, {u"remove-draw"_s, &CommandLine::removeDraw},
    {u"draws"_s, &CommandLine::draws},          {u"pair"_s, &CommandLine::pair},
    {u"range"_s, &CommandLine::range},          {u"sort"_s, &CommandLine::sort},
    {u"format"_s, &CommandLine::format},
};

// What the program does instead of opening the window; at most one of them.
const QStringList Modes{u"report"_s, u"summary"_s,    u"gaps"_s,
                        u"fetch"_s,  u"import-mdb"_s, u"remove-draw"_s};

void define(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        u"Hits and omissions of number files in the draws of a five-digit lottery.\n"
        "Without --report, --summary, --gaps, --fetch, --import-mdb or --remove-draw it opens the "
        "window.\n"
        "Qt's options for the window (-platform, -style …) are listed by --help-all.\n"
        "Exit status: 0, or 2 on a usage error or a failure."_s);
    parser.addOptions({
        {u"home"_s,
         u"The installation folder to work in (default: the program's folder when it is a "
         "folder of its own, else ~/.local/share/Qiv-Tesk)."_s,
         u"DIR"_s},
        {u"report"_s, u"Print the grid without a window: one row per draw, then 最大遗漏."_s},
        {u"summary"_s, u"Print the figures of each number file, one line per file."_s},
        {u"gaps"_s, u"Print the periods missing between the first and the newest stored draw."_s},
        {u"fetch"_s, u"Store the new draws of the results sites without a window; print them."_s},
        {u"import-mdb"_s, u"Copy an existing installation's Access file into a new database."_s,
         u"FILE"_s},
        {u"remove-draw"_s,
         u"Remove the stored draw of the period (yyyymmdd-nnn as stored), such as one dated far "
         "ahead that keeps every real draw out."_s,
         u"PERIOD"_s},
        {u"draws"_s, u"With --report or --summary: the number of recent draws (default 120)."_s,
         u"N"_s},
        {u"pair"_s, u"With --report or --summary: the position pair (default 4,5)."_s, u"P1,P2"_s},
        {u"range"_s, u"With --report or --summary: the files by number (default: all)."_s,
         u"LOW-HIGH"_s},
        {u"sort"_s, u"With --summary: file (default), current, largest, hits or streak."_s,
         u"ORDER"_s},
        {u"format"_s, u"With --report or --summary: tsv (default) or csv."_s, u"FORMAT"_s},
    });
    parser.addHelpOption();
    parser.addVersionOption();
}

QString unknownOption(const QString &argument)
{
    return u"无法识别的选项：%1"_s.arg(argument);
}

// Options that go only with some modes, the combinations of modes that cannot be, and values
// that are none, all before anything is read or made.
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
    const QString selecting = c.draws ? u"--draws"_s : c.pair ? u"--pair"_s : u"--range"_s;
    if (c.gaps && (c.draws || c.pair || c.range))
        return u"选项 %1 不能与 --gaps 一起使用。"_s.arg(selecting);
    // Without a command the window would start and pass over them.
    if ((c.draws || c.pair || c.range) && !c.summary && !c.report)
        return u"选项 %1 只能与 --summary 或 --report 一起使用。"_s.arg(selecting);
    if (c.sort && !SummaryOrder::named(*c.sort))
        return u"排序方式“%1”无效，可用 file、current、largest、hits 或 streak。"_s.arg(*c.sort);
    if (c.format && !TableWriter::formatNamed(*c.format))
        return u"输出格式“%1”无效，可用 tsv 或 csv。"_s.arg(*c.format);
    if (c.summary || c.report) {
        if (const auto selection = CommandSelection::fromOptions(c); !selection)
            return selection.error();
    }
    return {};
}

} // namespace

CommandLine CommandLine::parse(const QStringList &given, const QString &defaultHome)
{
    CommandLine c;
    c.home = defaultHome;
    // Qt's own options (-platform, -style …) are the window's; QApplication reads them itself.
    QStringList arguments = given;
    c.error = ProgramCommandLine::takeQtOptions(arguments);
    if (!c.error.isEmpty())
        return c;
    QCommandLineParser parser;
    define(parser);
    if (!parser.parse(arguments)) {
        c.error = ProgramCommandLine::parserError(parser, arguments);
        return c;
    }
    if (!parser.positionalArguments().isEmpty()) {
        c.error = unknownOption(parser.positionalArguments().first());
        return c;
    }
    c.help = ProgramCommandLine::helpAsked(parser);
    c.version = parser.isSet(u"version"_s);
    if (parser.isSet(u"home"_s))
        c.home = parser.value(u"home"_s);
    for (const ValueOption &v : Values) {
        if (parser.isSet(v.name))
            c.*v.field = parser.value(v.name);
    }
    c.report = parser.isSet(u"report"_s);
    c.summary = parser.isSet(u"summary"_s);
    c.gaps = parser.isSet(u"gaps"_s);
    c.fetch = parser.isSet(u"fetch"_s);
    QStringList modes; // in the order given
    for (const QString &name : parser.optionNames()) {
        if (Modes.contains(name) && !modes.contains(u"--"_s + name))
            modes << u"--"_s + name;
    }
    if (!c.help && !c.version)
        c.error = misuse(c, modes);
    return c;
}

QString CommandLine::helpText(const QStringList &arguments)
{
    QCommandLineParser parser;
    define(parser);
    if (ProgramCommandLine::helpAllAsked(arguments))
        ProgramCommandLine::addQtOptions(parser);
    return ProgramCommandLine::helpText(parser, arguments);
}
