/*
 * Checks how CommandLine::parse turns an argument list into settings or into a usage error.
 * Accepted lines are flattened by described into one line of text, so a table row can state the
 * whole expected result; refused lines are compared by their exact message and error code. Further
 * tests tie the sort and format names to their enum values, tell window starts from command runs,
 * and look for the options in the help text. Nothing here runs a command or opens a folder.
 */
#include "app/core/CommandLine.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Puts a program name in front, as a real argument list has one, and passes /opt/qiv as the folder
// to use when --home is absent. Seeing that path in a result therefore means the default was kept.
Result<CommandLine> parsed(const QStringList &arguments)
{
    return CommandLine::parse(QStringList{u"Qiv-Tesk"_s} + arguments, u"/opt/qiv"_s);
}

// What was understood, as one line: the requests in a fixed order, then the values the
// commands asked for take.
QString described(const CommandLine &c)
{
    QStringList parts;
    // The order of this table, not that of the arguments, decides the order in the text. A mode
    // given twice still appears once, because only its flag is looked at.
    const std::pair<bool, const char16_t *> requests[] = {
        {c.help, u"help"},       {c.version, u"version"}, {c.report, u"report"},
        {c.summary, u"summary"}, {c.gaps, u"gaps"},       {c.fetch, u"fetch"}};
    for (const auto &[set, name] : requests) {
        if (set)
            parts << QString::fromUtf16(name);
    }
    parts << u"home="_s + c.home;
    if (c.importMdb)
        parts << u"import-mdb="_s + *c.importMdb;
    if (c.removeDraw)
        parts << u"remove-draw="_s + *c.removeDraw;
    // Draws and pair have defaults, so they are printed only for the commands that use them;
    // otherwise every row would have to mention them. The range is optional and left out when it
    // was not given.
    if (c.report || c.summary) {
        parts << u"draws=%1 pair=%2"_s.arg(c.selection.draws).arg(c.selection.pair.text());
        if (const auto range = c.selection.range)
            parts << u"range=%1-%2"_s.arg(range->first).arg(range->second);
    }
    if (c.summary) {
        // Indexed directly by the sort key, so the names must stand in the order of the
        // FileOrder::Key values. A new key needs its name added here, or the lookup would run past
        // the end.
        const char16_t *sorts[] = {u"file", u"current", u"largest", u"hits", u"streak"};
        parts << u"sort="_s + QString::fromUtf16(sorts[c.sort]);
    }
    // Every format other than Csv is shown as tsv, so a third format would need its own case here.
    if (c.report || c.summary || c.backtest)
        parts << (c.format == TableWriter::Format::Csv ? u"format=csv"_s : u"format=tsv"_s);
    return parts.join(u' ');
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void understood_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("understood");
        QTest::newRow("nothing: the window") << QStringList{} << u"home=/opt/qiv"_s;
        QTest::newRow("a folder: the window") << QStringList{u"--home"_s, u"/x"_s} << u"home=/x"_s;
        // This row and the next expect the same text: a value may follow its option as a separate
        // argument or be joined to it with an equals sign.
        QTest::newRow("summary, values apart")
            << QStringList{u"--home"_s, u"/x"_s,       u"--summary"_s, u"--draws"_s, u"500"_s,
                           u"--pair"_s, u"1,2"_s,      u"--range"_s,   u"3-9"_s,     u"--sort"_s,
                           u"streak"_s, u"--format"_s, u"csv"_s}
            << u"summary home=/x draws=500 pair=1,2 range=3-9 sort=streak format=csv"_s;
        QTest::newRow("summary, values joined")
            << QStringList{u"--home=/x"_s,   u"--summary"_s,     u"--draws=500"_s, u"--pair=1,2"_s,
                           u"--range=3-9"_s, u"--sort=streak"_s, u"--format=csv"_s}
            << u"summary home=/x draws=500 pair=1,2 range=3-9 sort=streak format=csv"_s;
        QTest::newRow("report") << QStringList{u"--report"_s, u"--format"_s, u"csv"_s}
                                << u"report home=/opt/qiv draws=120 pair=4,5 format=csv"_s;
        // The two --draws also mix the joined and the separate spelling; the later 7 replaces the
        // 3 and is not reported as a conflict.
        QTest::newRow("report, the last value counts")
            << QStringList{u"--report"_s, u"--draws=3"_s, u"--draws"_s, u"7"_s}
            << u"report home=/opt/qiv draws=7 pair=4,5 format=tsv"_s;
        QTest::newRow("summary by default")
            << QStringList{u"--summary"_s}
            << u"summary home=/opt/qiv draws=120 pair=4,5 sort=file format=tsv"_s;
        // An option that needs a value takes the next argument whatever it looks like. Here
        // --report becomes the folder's name, so no report is requested.
        QTest::newRow("a value that looks like an option")
            << QStringList{u"--home"_s, u"--report"_s} << u"home=--report"_s;
        QTest::newRow("a mode given twice")
            << QStringList{u"--gaps"_s, u"--gaps"_s} << u"gaps home=/opt/qiv"_s;
        QTest::newRow("gaps") << QStringList{u"--gaps"_s, u"--home"_s, u"/y"_s}
                              << u"gaps home=/y"_s;
        QTest::newRow("fetch") << QStringList{u"--fetch"_s} << u"fetch home=/opt/qiv"_s;
        // The space belongs to the file name: an argument is taken whole and not split again.
        QTest::newRow("import, joined") << QStringList{u"--home=/y"_s, u"--import-mdb=a b.mdb"_s}
                                        << u"home=/y import-mdb=a b.mdb"_s;
        QTest::newRow("remove a draw") << QStringList{u"--remove-draw"_s, u"20991231-120"_s}
                                       << u"home=/opt/qiv remove-draw=20991231-120"_s;
        QTest::newRow("help") << QStringList{u"--help"_s} << u"help home=/opt/qiv"_s;
        QTest::newRow("help, short") << QStringList{u"-h"_s} << u"help home=/opt/qiv"_s;
        QTest::newRow("help, all") << QStringList{u"--help-all"_s} << u"help home=/opt/qiv"_s;
        QTest::newRow("version") << QStringList{u"--version"_s} << u"version home=/opt/qiv"_s;
        QTest::newRow("version, short") << QStringList{u"-v"_s} << u"version home=/opt/qiv"_s;
        QTest::newRow("version of a folder")
            << QStringList{u"--home=/z"_s, u"--version"_s} << u"version home=/z"_s;
        // Asking for help never fails on the other options' combinations or values; the values
        // are left as they are by default.
        QTest::newRow("help beside a misuse")
            << QStringList{u"--report"_s, u"--fetch"_s, u"--sort"_s, u"x"_s, u"--help"_s}
            << u"help report fetch home=/opt/qiv draws=120 pair=4,5 format=tsv"_s;
        // The unusable draws value leaves the default of 120 in place instead of failing the line.
        QTest::newRow("version beside a bad value")
            << QStringList{u"-v"_s, u"--report"_s, u"--draws=x"_s}
            << u"version report home=/opt/qiv draws=120 pair=4,5 format=tsv"_s;
    }
    void understood()
    {
        QFETCH(QStringList, arguments);
        const Result<CommandLine> c = parsed(arguments);
        // The result is checked before it is dereferenced, so a refused line fails with the
        // parser's own message.
        QVERIFY2(c.ok(), qPrintable(c.error()));
        QTEST(described(*c), "understood");
    }

    void everySortAndFormat()
    {
        const QStringList sorts{u"file"_s, u"current"_s, u"largest"_s, u"hits"_s, u"streak"_s};
        // The position in the list doubles as the expected enum value, so this fails if the keys
        // are reordered without the names. It also guards the name table in described, which
        // relies on the same order.
        for (qsizetype k = 0; k < sorts.size(); ++k) {
            const Result<CommandLine> c = parsed({u"--summary"_s, u"--sort"_s, sorts[k]});
            QVERIFY(c.ok());
            QCOMPARE(c->sort, FileOrder::Key(k));
        }
        const std::pair<QString, TableWriter::Format> formats[] = {
            {u"tsv"_s, TableWriter::Format::Tsv}, {u"csv"_s, TableWriter::Format::Csv}};
        for (const auto &[name, format] : formats) {
            // Each format name is tried with all three commands that accept --format. The backtest
            // line also carries a --file.
            for (const QStringList &arguments :
                 {QStringList{u"--summary"_s, u"--format"_s, name},
                  QStringList{u"--report"_s, u"--format="_s + name},
                  QStringList{u"--backtest"_s, u"--file=1"_s, u"--format"_s, name}}) {
                const Result<CommandLine> c = parsed(arguments);
                QVERIFY(c.ok());
                QVERIFY(c->format == format);
            }
        }
    }

    // Naming only a folder still starts the window; each command listed here makes the run
    // windowless, including the two that take a value of their own.
    void windowless_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("windowless");
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("a folder") << QStringList{u"--home=/x"_s} << false;
        for (const QString &mode : {u"--report"_s, u"--summary"_s, u"--gaps"_s, u"--fetch"_s})
            QTest::newRow(qPrintable(mode)) << QStringList{mode} << true;
        QTest::newRow("--import-mdb") << QStringList{u"--import-mdb=a.mdb"_s} << true;
        QTest::newRow("--remove-draw") << QStringList{u"--remove-draw=20991231-120"_s} << true;
    }
    void windowless()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, windowless);
        const Result<CommandLine> c = parsed(arguments);
        QVERIFY2(c.ok(), qPrintable(c.error()));
        QCOMPARE(c->windowless(), windowless);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option")
            << QStringList{u"--summry"_s} << u"无法识别的选项：--summry"_s;
        // The message names the option without the value joined to it.
        QTest::newRow("unknown option with a value")
            << QStringList{u"--report"_s, u"--drows=3"_s} << u"无法识别的选项：--drows"_s;
        // A word after a single dash is reported whole, not taken apart into one-letter options.
        QTest::newRow("unknown single-dash word")
            << QStringList{u"-summary"_s} << u"无法识别的选项：-summary"_s;
        QTest::newRow("unknown short option") << QStringList{u"-x"_s} << u"无法识别的选项：-x"_s;
        // Help excuses bad values and combinations, but not an option that does not exist.
        QTest::newRow("unknown option beside help")
            << QStringList{u"--help"_s, u"--hlep"_s} << u"无法识别的选项：--hlep"_s;
        QTest::newRow("an argument") << QStringList{u"demo"_s} << u"无法识别的选项：demo"_s;
        // After a bare -- the rest are plain arguments, even when spelled like options. The
        // program takes none, so --report is refused here like "demo" above.
        QTest::newRow("an argument after --")
            << QStringList{u"--"_s, u"--report"_s} << u"无法识别的选项：--report"_s;
        QTest::newRow("value missing")
            << QStringList{u"--summary"_s, u"--sort"_s} << u"选项 --sort 缺少参数。"_s;
        // The option stands last, so there is nothing left to take as its value. For --import-mdb,
        // which may not be combined with --report either, the missing value is what gets reported.
        for (const QString &option : {u"--home"_s, u"--draws"_s, u"--pair"_s, u"--range"_s,
                                      u"--format"_s, u"--import-mdb"_s, u"--remove-draw"_s})
            QTest::newRow(qPrintable(u"value missing: "_s + option))
                << QStringList{u"--report"_s, option} << u"选项 %1 缺少参数。"_s.arg(option);
        // These options are plain switches, so even a joined "=1" is refused rather than ignored.
        for (const QString &option : {u"--report"_s, u"--summary"_s, u"--gaps"_s, u"--fetch"_s,
                                      u"--help"_s, u"--version"_s})
            QTest::newRow(qPrintable(u"value given to "_s + option))
                << QStringList{option + u"=1"_s} << u"选项 %1 不接受参数。"_s.arg(option);
        QTest::newRow("bad sort")
            << QStringList{u"--summary"_s, u"--sort"_s, u"size"_s}
            << u"排序方式“size”无效，可用 file、current、largest、hits 或 streak。"_s;
        // Names are matched exactly, capitals included.
        QTest::newRow("sort in capitals")
            << QStringList{u"--summary"_s, u"--sort=Hits"_s}
            << u"排序方式“Hits”无效，可用 file、current、largest、hits 或 streak。"_s;
        QTest::newRow("bad format") << QStringList{u"--report"_s, u"--format"_s, u"xlsx"_s}
                                    << u"输出格式“xlsx”无效，可用 tsv 或 csv。"_s;
        // Values the grid checks are checked before anything is read or made.
        QTest::newRow("draws not a number") << QStringList{u"--report"_s, u"--draws=x"_s}
                                            << u"最近开奖期数必须是整数，现在是“x”。"_s;
        // Empty is a value that was given, so the complaint is that it is not a whole number, not
        // that it is missing.
        QTest::newRow("draws empty") << QStringList{u"--summary"_s, u"--draws="_s}
                                     << u"最近开奖期数必须是整数，现在是“”。"_s;
        QTest::newRow("no draws") << QStringList{u"--summary"_s, u"--draws"_s, u"0"_s}
                                  << u"最近开奖期数必须大于0。"_s;
        QTest::newRow("bad pair") << QStringList{u"--report"_s, u"--pair=4,9"_s}
                                  << u"参考位置“4,9”无效。"_s;
        // Both ends are required here, even for one file, unlike the ranges of the --codes
        // conditions, where a single number is enough.
        QTest::newRow("range without a dash") << QStringList{u"--report"_s, u"--range=12"_s}
                                              << u"范围“12”无效，应写作 起始-结束，例如 11-20。"_s;
        QTest::newRow("sort without summary") << QStringList{u"--report"_s, u"--sort"_s, u"hits"_s}
                                              << u"选项 --sort 只能与 --summary 一起使用。"_s;
        QTest::newRow("format with gaps")
            << QStringList{u"--gaps"_s, u"--format"_s, u"csv"_s}
            << u"选项 --format 只能与 --summary、--report 或 --backtest 一起使用。"_s;
        QTest::newRow("format alone")
            << QStringList{u"--format"_s, u"csv"_s}
            << u"选项 --format 只能与 --summary、--report 或 --backtest 一起使用。"_s;
        QTest::newRow("draws alone")
            << QStringList{u"--draws=3"_s}
            << u"选项 --draws 只能与 --summary、--report 或 --backtest 一起使用。"_s;
        QTest::newRow("pair with fetch")
            << QStringList{u"--fetch"_s, u"--pair"_s, u"1,2"_s}
            << u"选项 --pair 只能与 --summary、--report 或 --backtest 一起使用。"_s;
        // The message for --range lists two commands only: --backtest takes --draws and --pair,
        // but not a range.
        QTest::newRow("range with import")
            << QStringList{u"--import-mdb=a.mdb"_s, u"--range=1-2"_s}
            << u"选项 --range 只能与 --summary 或 --report 一起使用。"_s;
        // With --gaps, draws and range get a message naming that conflict, while --format with
        // --gaps gets the general one listing its commands.
        QTest::newRow("draws with gaps") << QStringList{u"--gaps"_s, u"--draws"_s, u"5"_s}
                                         << u"选项 --draws 不能与 --gaps 一起使用。"_s;
        // The option comes before the mode here, and the message stays the same: combinations are
        // judged on the whole line, not while reading it.
        QTest::newRow("range with gaps") << QStringList{u"--range"_s, u"1-2"_s, u"--gaps"_s}
                                         << u"选项 --range 不能与 --gaps 一起使用。"_s;
        QTest::newRow("summary and report") << QStringList{u"--summary"_s, u"--report"_s}
                                            << u"选项 --summary 与 --report 不能同时使用。"_s;
        QTest::newRow("gaps and fetch")
            << QStringList{u"--gaps"_s, u"--fetch"_s} << u"选项 --gaps 与 --fetch 不能同时使用。"_s;
        QTest::newRow("fetch and remove a draw")
            << QStringList{u"--fetch"_s, u"--remove-draw"_s, u"20991231-120"_s}
            << u"选项 --fetch 与 --remove-draw 不能同时使用。"_s;
        QTest::newRow("remove a draw with --draws")
            << QStringList{u"--remove-draw"_s, u"20991231-120"_s, u"--draws"_s, u"3"_s}
            << u"选项 --draws 只能与 --summary、--report 或 --backtest 一起使用。"_s;
        // The message names --fetch first although --report was typed first, so its order does not
        // follow the arguments.
        QTest::newRow("fetch and report") << QStringList{u"--report"_s, u"--fetch"_s}
                                          << u"选项 --fetch 与 --report 不能同时使用。"_s;
        // The wording differs slightly from the --summary row below. Messages are compared
        // character by character, so the two must not be merged into one pattern.
        QTest::newRow("import and report")
            << QStringList{u"--import-mdb"_s, u"a.mdb"_s, u"--report"_s}
            << u"选项 --import-mdb 不能与 --report 同时使用。"_s;
        QTest::newRow("import and summary")
            << QStringList{u"--import-mdb"_s, u"a.mdb"_s, u"--summary"_s}
            << u"选项 --import-mdb 与 --summary 不能同时使用。"_s;
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Result<CommandLine> c = parsed(arguments);
        QCOMPARE(c.error(), error);
        // The code is checked as well as the text, so that a caller can tell a usage error from
        // other failures without reading the message.
        QCOMPARE(c.errorCode(), ErrorCode::Usage);
    }

    void helpNamesEveryOption()
    {
        // The program name is passed with a folder in front to check that the usage line repeats
        // it as given.
        const QString help = CommandLine::helpText({u"bin/Qiv-Tesk"_s});
        QVERIFY2(help.startsWith(u"Usage: bin/Qiv-Tesk [options]\n"_s), qPrintable(help));
        // The entries include the placeholder for the value, so renaming <DIR> or dropping a short
        // form fails here too. A new option has to be added to this list by hand to be covered.
        for (const QString &option :
             {u"--home <DIR>"_s, u"--report"_s, u"--summary"_s, u"--gaps"_s, u"--fetch"_s,
              u"--import-mdb <FILE>"_s, u"--draws <N>"_s, u"--pair <P1,P2>"_s,
              u"--range <LOW-HIGH>"_s, u"--sort <ORDER>"_s, u"--format <FORMAT>"_s, u"-h, --help"_s,
              u"-v, --version"_s})
            QVERIFY2(help.contains(option), qPrintable(option));
    }
};

// No application object is created, so parse and helpText have to work from the arguments handed
// to them alone.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
