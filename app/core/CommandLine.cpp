/*
 * Parses the argument list into a CommandLine whose values are checked and typed. Qt's own options
 * are taken out first, the parser reads the rest, and tables of option names copy the raw texts
 * into a holding struct. Combinations are checked before values, so that a stray option is refused
 * before its text is looked at, and the first error ends the parse. Help and version leave before
 * both checks. One set of option definitions serves the parser and the help text.
 */
#include "app/core/CommandLine.h"

#include "support/ProgramCommandLine.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// The options' values as given, before they are checked.
struct Texts
{
    // An absent field means the option was not given. An empty value, as in --draws=, is present
    // and goes through the checks like any other text.
    std::optional<QString> importMdb;
    std::optional<QString> removeDraw;
    std::optional<QString> draws;
    std::optional<QString> pair;
    std::optional<QString> range;
    std::optional<QString> sort;
    std::optional<QString> format;
    // This field and the four from start to prize belong to --backtest; misuse tests them by
    // option name through BacktestOnly, not through the fields.
    std::optional<QString> file;
    std::optional<QString> start;
    std::optional<QString> follow;
    std::optional<QString> stake;
    std::optional<QString> prize;
    // Also holds the group flag, which has no row in Conditions because it takes no value; parse
    // sets it by hand.
    CodeConditionTexts conditions;
};

// The options that take a value, and where it goes.
struct ValueOption
{
    QString name;
    // A pointer to the member, so that one loop in parse can fill whichever field the row names.
    std::optional<QString> Texts::*field;
};

// A new option with a value needs a row here, a field in Texts and an entry in define; without the
// row its text would never reach the checks. --home has no row, as parse reads it directly.
const ValueOption Values[] = {
    {u"import-mdb"_s, &Texts::importMdb}, {u"remove-draw"_s, &Texts::removeDraw},
    {u"draws"_s, &Texts::draws},          {u"pair"_s, &Texts::pair},
    {u"range"_s, &Texts::range},          {u"sort"_s, &Texts::sort},
    {u"format"_s, &Texts::format},        {u"file"_s, &Texts::file},
    {u"start"_s, &Texts::start},          {u"follow"_s, &Texts::follow},
    {u"stake"_s, &Texts::stake},          {u"prize"_s, &Texts::prize},
};

// The conditions of --codes.
struct ConditionOption
{
    QString name;
    std::optional<QString> CodeConditionTexts::*field;
};

// Used twice: parse copies the texts by it, and misuse refuses them without --codes. The field for
// --double is called doubles because double is a C++ keyword.
const ConditionOption Conditions[] = {
    {u"sum"_s, &CodeConditionTexts::sum},        {u"span"_s, &CodeConditionTexts::span},
    {u"has"_s, &CodeConditionTexts::has},        {u"without"_s, &CodeConditionTexts::without},
    {u"odd"_s, &CodeConditionTexts::odd},        {u"big"_s, &CodeConditionTexts::big},
    {u"double"_s, &CodeConditionTexts::doubles}, {u"route"_s, &CodeConditionTexts::route},
};

// The options of --backtest alone.
const QStringList BacktestOnly{u"file"_s, u"start"_s, u"follow"_s, u"stake"_s, u"prize"_s};

// What the program does instead of opening the window; at most one of them.
const QStringList Modes{u"report"_s,     u"summary"_s,     u"gaps"_s,  u"fetch"_s,
                        u"import-mdb"_s, u"remove-draw"_s, u"codes"_s, u"backtest"_s};

// The program changes only the description. The options are the same for both, so a line is parsed
// alike whichever program was started.
void define(QCommandLineParser &parser, CommandLine::Program program)
{
    const QString purpose =
        program == CommandLine::Program::WithWindow
            ? u"Without --report, --summary, --gaps, --fetch, --import-mdb, --remove-draw, --codes "
              "or --backtest it opens the window.\n"
              "Qt's options for the window (-platform, -style …) are listed by --help-all.\n"_s
            : u"Runs one of --report, --summary, --gaps, --fetch, --import-mdb, --remove-draw, "
              "--codes or --backtest as Qiv-Tesk does, without loading any graphics library; "
              "the window is Qiv-Tesk's.\n"_s;
    parser.setApplicationDescription(
        u"Hits and omissions of number files in the draws of a five-digit lottery.\n"_s + purpose +
        u"Exit status: 0, or 2 on a usage error or a failure."_s);
    // An entry with a third text takes a value, and that text names it in the help; an entry with
    // two is a plain flag.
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
        {u"codes"_s,
         u"Print the two-digit codes that meet the conditions below, ascending, on one line."_s},
        {u"sum"_s, u"With --codes: the sum of the two digits, A-B or A (0-18)."_s, u"A-B"_s},
        {u"span"_s, u"With --codes: the difference of the two digits, A-B or A (0-9)."_s, u"A-B"_s},
        {u"has"_s, u"With --codes: holds at least one of these digits (胆码), e.g. 37."_s,
         u"DIGITS"_s},
        {u"without"_s, u"With --codes: holds none of these digits (杀号)."_s, u"DIGITS"_s},
        {u"odd"_s, u"With --codes: the number of odd digits, A-B or A (0-2)."_s, u"A-B"_s},
        {u"big"_s, u"With --codes: the number of digits 5-9, A-B or A (0-2)."_s, u"A-B"_s},
        {u"double"_s, u"With --codes: yes, only 对子 (both digits alike); no, none of them."_s,
         u"yes|no"_s},
        {u"route"_s,
         u"With --codes: 012 路 of the two digits, e.g. 1* (0, 1, 2 or * each); several "
         "separated by commas."_s,
         u"PATTERN"_s},
        {u"group"_s, u"With --codes: 组选, only codes whose first digit is at most the second."_s},
        {u"add"_s, u"With --codes: store the codes as a new number file and print its number."_s},
        {u"backtest"_s,
         u"Print what following a number file once its omission reaches T would have won, one "
         "line per T."_s},
        {u"file"_s, u"With --backtest: the number file to follow."_s, u"N"_s},
        {u"start"_s, u"With --backtest: the omissions T to start at, T1-T2 (default 0-20)."_s,
         u"T1-T2"_s},
        {u"follow"_s, u"With --backtest: draws bet at most per round (default 5)."_s, u"K"_s},
        {u"stake"_s, u"With --backtest: yuan per code and draw (default 2)."_s, u"S"_s},
        {u"prize"_s, u"With --backtest: yuan a hit pays (default 100)."_s, u"P"_s},
        {u"draws"_s,
         u"With --report or --summary: the number of recent draws (default 120); with "
         "--backtest (default: all)."_s,
         u"N"_s},
        {u"pair"_s, u"With --report, --summary or --backtest: the position pair (default 4,5)."_s,
         u"P1,P2"_s},
        {u"range"_s, u"With --report or --summary: the files by number (default: all)."_s,
         u"LOW-HIGH"_s},
        {u"sort"_s, u"With --summary: file (default), current, largest, hits or streak."_s,
         u"ORDER"_s},
        {u"format"_s, u"With --report, --summary or --backtest: tsv (default) or csv."_s,
         u"FORMAT"_s},
    });
    parser.addHelpOption();
    parser.addVersionOption();
}

// Words its error for a stray word too: the program takes no positional arguments, so parse
// reports the first one this way.
QString unknownOption(const QString &argument)
{
    return u"无法识别的选项：%1"_s.arg(argument);
}

// Every failure of the line is a usage error, whatever the value's own check called it.
Status usage(const QString &text)
{
    return Status::failure(text, ErrorCode::Usage);
}

// Options that go only with some modes and the combinations of modes that cannot be, before any
// value is looked at.
Status misuse(const CommandLine &c, const Texts &t, const QStringList &modes,
              const QCommandLineParser &parser)
{
    // This pair and the next are caught ahead of the general test, which would name the two
    // options in the order given; here the wording is fixed.
    if (c.fetch && c.report)
        return usage(u"选项 --fetch 与 --report 不能同时使用。"_s);
    // Report and fetch together have already been refused, so just one of them can be set here and
    // the text names the right one.
    if (t.importMdb && (c.report || c.fetch))
        return usage(u"选项 --import-mdb 不能与 %1 同时使用。"_s.arg(c.report ? u"--report"_s
                                                                              : u"--fetch"_s));
    // Names the first two modes given: --gaps --codes --summary complains of --gaps and --codes.
    // Past this point at most one mode is set, which the tests below rely on.
    if (modes.size() > 1)
        return usage(u"选项 %1 与 %2 不能同时使用。"_s.arg(modes[0], modes[1]));
    if (t.sort && !c.summary)
        return usage(u"选项 --sort 只能与 --summary 一起使用。"_s);
    if (t.format && !c.summary && !c.report && !c.backtest)
        return usage(u"选项 --format 只能与 --summary、--report 或 --backtest 一起使用。"_s);
    for (const ConditionOption &o : Conditions) {
        if (t.conditions.*o.field && !c.codes)
            return usage(u"选项 --%1 只能与 --codes 一起使用。"_s.arg(o.name));
    }
    // With both flags given the text names --add.
    if ((t.conditions.group || c.add) && !c.codes)
        return usage(u"选项 %1 只能与 --codes 一起使用。"_s.arg(c.add ? u"--add"_s : u"--group"_s));
    for (const QString &name : BacktestOnly) {
        if (parser.isSet(name) && !c.backtest)
            return usage(u"选项 --%1 只能与 --backtest 一起使用。"_s.arg(name));
    }
    // The first one given in the order draws, pair, range. It reads --range when none was given,
    // but the messages using it are reached only when one was.
    const QString selecting = t.draws ? u"--draws"_s : t.pair ? u"--pair"_s : u"--range"_s;
    // This test and the next one choose the wording: the tests after them would refuse the same
    // lines with a more general text.
    if (c.gaps && (t.draws || t.pair || t.range))
        return usage(u"选项 %1 不能与 --gaps 一起使用。"_s.arg(selecting));
    if (c.backtest && t.range)
        return usage(u"选项 --range 不能与 --backtest 一起使用，请用 --file 指定号码文件。"_s);
    // Without a command the window would start and pass over them.
    if (t.range && !c.summary && !c.report)
        return usage(u"选项 --range 只能与 --summary 或 --report 一起使用。"_s);
    // A range is settled by now, so the option named is --draws or --pair. This also stops them
    // beside modes that do not use them, such as --fetch --draws 3.
    if ((t.draws || t.pair) && !c.summary && !c.report && !c.backtest)
        return usage(
            u"选项 %1 只能与 --summary、--report 或 --backtest 一起使用。"_s.arg(selecting));
    return success();
}

// Checks the values of the command asked for and keeps them typed, all before anything is read
// or made; gives the first error.
Status typed(CommandLine &c, const Texts &t)
{
    // Without --sort the default of CommandLine stays; the same goes for --format below.
    if (t.sort) {
        const auto sort = FileOrder::named(*t.sort);
        if (!sort)
            return usage(
                u"排序方式“%1”无效，可用 file、current、largest、hits 或 streak。"_s.arg(*t.sort));
        c.sort = *sort;
    }
    if (t.format) {
        const auto format = TableWriter::formatNamed(*t.format);
        if (!format)
            return usage(u"输出格式“%1”无效，可用 tsv 或 csv。"_s.arg(*t.format));
        c.format = *format;
    }
    // Runs even when none of the three texts was given, as CommandSelection::parse supplies the
    // defaults itself.
    if (c.summary || c.report) {
        const auto selection = CommandSelection::parse({t.draws, t.pair, t.range});
        if (!selection)
            return usage(selection.error());
        c.selection = *selection;
    }
    if (c.codes) {
        const auto conditions = CodeConditions::parse(t.conditions);
        if (!conditions)
            return usage(conditions.error());
        c.conditions = *conditions;
    }
    // The seven texts share one type, so a swapped pair would still compile. The pair comes before
    // the draws here, the other way round from the selection above.
    if (c.backtest) {
        const auto request =
            BacktestRequest::parse({t.file, t.pair, t.draws, t.start, t.follow, t.stake, t.prize});
        if (!request)
            return usage(request.error());
        c.backtestRequest = *request;
    }
    return success();
}

} // namespace

Result<CommandLine> CommandLine::parse(const QStringList &given, const QString &defaultHome)
{
    CommandLine c;
    c.home = defaultHome;
    // Qt's own options (-platform, -style …) are the window's; QApplication reads them itself.
    QStringList arguments = given;
    // Must come before the parser, which would reject these options as unknown. It works on a
    // copy, so the caller's list stays whole.
    if (const Status qt = ProgramCommandLine::takeQtOptions(arguments); !qt)
        return Result<CommandLine>::failure(qt);
    QCommandLineParser parser;
    define(parser, Program::WithWindow);
    // QCommandLineParser::parse only reports a failure, where process would print the message and
    // end the program itself.
    if (!parser.parse(arguments))
        return Result<CommandLine>::failure(ProgramCommandLine::parserError(parser, arguments),
                                            ErrorCode::Usage);
    if (!parser.positionalArguments().isEmpty())
        return Result<CommandLine>::failure(unknownOption(parser.positionalArguments().first()),
                                            ErrorCode::Usage);
    c.help = ProgramCommandLine::helpAsked(parser);
    c.version = parser.isSet(u"version"_s);
    if (parser.isSet(u"home"_s))
        c.home = parser.value(u"home"_s);
    Texts t;
    for (const ValueOption &v : Values) {
        // value gives an empty string for an option that is not set, so without this test every
        // field would count as given.
        if (parser.isSet(v.name))
            t.*v.field = parser.value(v.name);
    }
    // Both texts are handed on as given: typed does not look at the file name or the period.
    c.importMdb = t.importMdb;
    c.removeDraw = t.removeDraw;
    c.report = parser.isSet(u"report"_s);
    c.summary = parser.isSet(u"summary"_s);
    c.gaps = parser.isSet(u"gaps"_s);
    c.fetch = parser.isSet(u"fetch"_s);
    c.codes = parser.isSet(u"codes"_s);
    c.add = parser.isSet(u"add"_s);
    c.backtest = parser.isSet(u"backtest"_s);
    t.conditions.group = parser.isSet(u"group"_s);
    for (const ConditionOption &o : Conditions) {
        if (parser.isSet(o.name))
            t.conditions.*o.field = parser.value(o.name);
    }
    QStringList modes; // in the order given
    // optionNames lists an option once for each time it was given, so without the second test
    // --report --report would count as two modes and be refused.
    for (const QString &name : parser.optionNames()) {
        if (Modes.contains(name) && !modes.contains(u"--"_s + name))
            modes << u"--"_s + name;
    }
    // Has to stay ahead of both checks: --help --sort x would otherwise end in a usage error
    // instead of the help.
    if (c.help || c.version)
        return c;
    // typed looks only at values the command uses, so an option that does not belong to it must be
    // refused here or it would pass unnoticed.
    if (const Status misused = misuse(c, t, modes, parser); !misused)
        return Result<CommandLine>::failure(misused);
    if (const Status checked = typed(c, t); !checked)
        return Result<CommandLine>::failure(checked);
    return c;
}

QString CommandLine::helpText(const QStringList &arguments, Program program)
{
    QCommandLineParser parser;
    define(parser, program);
    // Qt's options concern the window, so the program that only runs commands does not list them,
    // even for --help-all.
    if (program == Program::WithWindow && ProgramCommandLine::helpAllAsked(arguments))
        ProgramCommandLine::addQtOptions(parser);
    return ProgramCommandLine::helpText(parser, arguments);
}

QString CommandLine::noCommandText()
{
    // The modes are written out by hand here and in the purpose texts of define, so a mode added
    // to Modes must be added there as well.
    return u"没有给出命令：请用 --report、--summary、--gaps、--fetch、--import-mdb、--remove-draw、"
           "--codes 或 --backtest 之一；窗口请用 Qiv-Tesk 打开。"_s;
}
