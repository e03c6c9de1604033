#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "tests/common/ProgramFile.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"
#include "tests/storage/MdbFixture.h"
#include "tools/site/HttpServer.h"
#include "tools/site/ResultsSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString Cli = u"qiv-tesk-cli"_s;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Every row of both tables, to see that a command changed two folders alike.
QStringList contents(const QString &home)
{
    if (!QFileInfo::exists(QDir(home).filePath(u"db.sqlite3"_s)))
        return {u"no database"_s};
    SqliteConnection c(Database(home).path());
    QStringList rows;
    for (const QString &table : {u"db"_s, u"dd"_s}) {
        SqliteStatement q(c);
        if (!q.prepare(u"select * from %1 order by id"_s.arg(table)))
            return {q.error()};
        while (q.next()) {
            QStringList fields{table};
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.text(i);
            rows << fields.join(u'\t');
        }
        if (!q.ok())
            return {q.error()};
    }
    return rows;
}

// The options part of a help text: what follows the description.
QString optionsPart(const QString &help)
{
    return help.mid(help.indexOf(u"\nOptions:\n"_s));
}

} // namespace

// qiv-tesk-cli: Qiv-Tesk's commands in a program that loads no graphics library.
class TestCliProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void loadsNoGraphics_data();
    void loadsNoGraphics();
    void missingPart_data();
    void missingPart();
    void sameAsQivTesk_data();
    void sameAsQivTesk();
    void help();
    void noCommand_data();
    void noCommand();

private:
    // An installation with a gap in its draws, number files and the local results site.
    void fill(TestInstallation &inst) const;

    HttpServer m_server;
    QTemporaryDir m_files;
    QString m_mdb;
};

void TestCliProgram::initTestCase()
{
    QVERIFY(m_server.listen());
    // Three draws after the newest stored one, on the list and on the page.
    DrawStream stream(5);
    stream.setStartAfter(u"20110713-012"_s);
    stream.publish(3);
    const QByteArray list = ResultsSite::drawListText(stream.draws());
    const QByteArray page = ResultsSite::resultsPage(stream.draws());
    m_server.route(ResultsSite::DrawListPath, HttpServer::always({200, "text/plain", list}));
    m_server.route(ResultsSite::ResultsPagePath, HttpServer::always({200, "text/html", page}));

    QList<Draw> rows;
    for (int i = 1; i <= 4; ++i)
        rows.append({i, u"20110712-%1"_s.arg(i, 3, 10, QChar(u'0')), u"1234%1"_s.arg(i)});
    const QList<JetWriter::Table> tables{MdbFixture::drawTable(rows),
                                         MdbFixture::fileTable({{1, u"05 16 27"_s}})};
    JetWriter writer;
    for (const JetWriter::Table &t : tables)
        writer.addTable(t);
    m_mdb = m_files.filePath(u"old.mdb"_s);
    // Without a reader (the Windows build) the file is only refused: no tools to check it with.
    if (QIVTESK_ACCESS_READER)
        QCOMPARE(MdbFixture::writeChecked(writer, tables, m_mdb), QString());
    else
        QVERIFY(writer.write(m_mdb));
}

void TestCliProgram::fill(TestInstallation &inst) const
{
    inst.addDraws({u"90817"_s, u"12345"_s, u"00000"_s, u"98765"_s, u"13579"_s, u"24680"_s});
    inst.addDraws({u"11223"_s, u"44556"_s}, u"20110713"_s, 11); // 007 to 010 missing
    inst.addFiles({u"17 45 65"_s, u"98 00"_s, u"00 65 80 23"_s});
    QVERIFY(inst.settings().setValue(u"DrawListSite"_s, m_server.baseUrl()));
    QVERIFY(inst.settings().setValue(u"ResultsSite"_s, m_server.baseUrl()));
}

// What the dynamic loader maps while the program runs, plug-ins and children included: no
// graphics library, no Qt Sql or driver plug-in (SQLite is used directly), and Qt Network and
// libmdb only for the commands that use them, libmdb in the Access reader's child alone. Qiv-Tesk
// shows that the check sees a graphics library when one is loaded.
void TestCliProgram::loadsNoGraphics_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("mustLoad");
    QTest::addColumn<QStringList>("mustNotLoad");
    QTest::addColumn<bool>("graphics");
    const QStringList sql{u"libQt6Sql"_s, u"libqsqlite"_s};
    const QStringList parts =
        sql + QStringList{u"libQt6Network"_s, u"qivtesk-net"_s, u"libmdb"_s, u"qivtesk-mdb"_s};
    const QStringList sqlite{u"libsqlite3"_s};
    QTest::newRow("--summary") << Cli << QStringList{u"--summary"_s, u"--draws=1"_s} << sqlite
                               << parts << false;
    QTest::newRow("--report") << Cli << QStringList{u"--report"_s, u"--draws=3"_s} << sqlite
                              << parts << false;
    QTest::newRow("--gaps") << Cli << QStringList{u"--gaps"_s} << sqlite << parts << false;
    QTest::newRow("--fetch") << Cli << QStringList{u"--fetch"_s}
                             << QStringList{u"qivtesk-net"_s, u"libQt6Network"_s}
                             << sql + QStringList{u"libmdb"_s, u"qivtesk-mdb"_s} << false;
    QTest::newRow("--import-mdb") << Cli << QStringList{u"--import-mdb"_s, u"MDB"_s}
                                  << QStringList{u"qivtesk-mdb"_s, u"libmdb"_s}
                                  << sql + QStringList{u"libQt6Network"_s, u"qivtesk-net"_s}
                                  << false;
    QTest::newRow("Qiv-Tesk --summary")
        << u"Qiv-Tesk"_s << QStringList{u"--summary"_s, u"--draws=1"_s} << sqlite << sql << true;
}

void TestCliProgram::loadsNoGraphics()
{
#ifdef Q_OS_WIN
    QSKIP("the loader's trace is glibc's; the build refuses a graphics link on every platform");
#endif
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, mustLoad);
    QFETCH(QStringList, mustNotLoad);
    QFETCH(bool, graphics);
    TestInstallation inst;
    if (arguments.contains(u"MDB"_s)) {
        QVERIFY(QFile::remove(inst.db().path()));
        arguments.replace(arguments.indexOf(u"MDB"_s), m_mdb);
    } else {
        fill(inst);
    }
    // The trace of each process (the Access reader's child too) goes to a file of its own.
    QTemporaryDir trace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_DEBUG"_s, u"files"_s);
    env.insert(u"LD_DEBUG_OUTPUT"_s, trace.filePath(u"ld"_s));
    const ProgramRun r =
        runProgram(builtProgram(program), QStringList{u"--home"_s, inst.path()} + arguments, env);
    QCOMPARE(r.status, 0);
    // "file=libQt6Sql.so.6 [0];  needed by …" and "… dynamically loaded by …".
    static const QRegularExpression loaded(u"\\bfile=(\\S+)\\s+\\[\\d+\\];"_s);
    const auto loads = [](const QStringList &names, const QString &part) {
        return std::any_of(names.cbegin(), names.cend(),
                           [&](const QString &n) { return n.startsWith(part); });
    };
    QStringList names;
    for (const QString &name : entries(trace.path())) {
        QFile file(trace.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(file.readAll());
        QStringList process;
        for (auto it = loaded.globalMatch(text); it.hasNext();)
            process << QFileInfo(it.next().captured(1)).fileName();
        // libmdb comes with the reader's library, which only the reading child loads.
        if (program == Cli)
            QCOMPARE(loads(process, u"libmdb"_s), loads(process, u"qivtesk-mdb"_s));
        names << process;
    }
    for (const QString &part : mustLoad)
        QVERIFY2(loads(names, part), qPrintable(part + u": "_s + names.join(u' ')));
    for (const QString &part : mustNotLoad)
        QVERIFY2(!loads(names, part), qPrintable(part + u": "_s + names.join(u' ')));
    static const QRegularExpression graphical(
        u"^lib(Qt6(Gui|Widgets|Charts|OpenGL|OpenGLWidgets|XcbQpa)|GL|GLX|EGL|OpenGL|X11|xcb|"
        "xkbcommon|fontconfig|freetype|harfbuzz|png16)[.-]"_s);
    const QStringList found = names.filter(graphical);
    QVERIFY2(found.isEmpty() == !graphics, qPrintable(found.join(u' ')));
}

// A copy of the program without its libraries beside it: the commands that need one say which
// file is missing; the others work.
void TestCliProgram::missingPart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("unusable"); // a file of that name that is no library
    // %1: the folder of the copy; the system's reason follows where the line has no end. None:
    // as the built program.
    QTest::addColumn<QString>("error");
    QTest::newRow("--fetch")
        << QStringList{u"--fetch"_s} << QString()
        << u"Qiv-Tesk --fetch: 找不到联网所需的程序文件 %1qivtesk-net" QIVTESK_MODULE_SUFFIX
           "，请重新安装 Qiv-Tesk。\n"_s;
    QTest::newRow("--fetch, no library")
        << QStringList{u"--fetch"_s} << u"qivtesk-net" QIVTESK_MODULE_SUFFIX ""_s
        << u"Qiv-Tesk --fetch: 无法载入联网所需的程序文件 %1qivtesk-net" QIVTESK_MODULE_SUFFIX
           "："_s;
    QTest::newRow("--import-mdb")
        << QStringList{u"--import-mdb"_s, u"MDB"_s} << QString()
        << u"Qiv-Tesk: 找不到读取 Access 数据库所需的程序文件 %1qivtesk-mdb" QIVTESK_MODULE_SUFFIX
           "，请重新安装 Qiv-Tesk。\n"_s;
    QTest::newRow("--gaps") << QStringList{u"--gaps"_s} << QString() << QString();
}

void TestCliProgram::missingPart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, unusable);
    QFETCH(QString, error);
    TestInstallation inst;
    if (const qsizetype i = arguments.indexOf(u"MDB"_s); i >= 0) {
        QVERIFY(QFile::remove(inst.db().path()));
        arguments[i] = m_mdb;
    } else {
        fill(inst);
    }
    // Deep enough that no installed copy's library folder lies above it.
    QTemporaryDir copies;
    const QString folder = copies.filePath(u"a/b/"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + programFile(Cli);
    QVERIFY(QFile::copy(builtProgram(programFile(Cli)), program));
    if (!unusable.isEmpty()) {
        QFile file(folder + unusable);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("no library") > 0);
    }
    // Qt's libraries and plug-ins stay where the built programs find them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString bin = QFileInfo(builtProgram(programFile(Cli))).absolutePath();
    env.insert(u"PATH"_s,
               QDir::toNativeSeparators(bin) + QDir::listSeparator() + env.value(u"PATH"_s));
    env.insert(u"QT_PLUGIN_PATH"_s, bin);
    arguments = QStringList{u"--home"_s, inst.path()} + arguments;
    const ProgramRun r = runProgram(program, arguments, env);
    if (error.isEmpty()) {
        const ProgramRun built = runProgram(builtProgram(Cli), arguments);
        QCOMPARE(built.status, 0);
        QVERIFY(!built.out.isEmpty());
        QCOMPARE(r.out, built.out);
        QCOMPARE(r.err, built.err);
        QCOMPARE(r.status, 0);
    } else if (error.endsWith(u'\n')) {
        QCOMPARE(r.err, error.arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.status, 2);
    } else {
        // One line, the system's reason at its end.
        QVERIFY2(r.err.startsWith(error.arg(QDir::toNativeSeparators(folder))), qPrintable(r.err));
        QVERIFY2(r.err.count(u'\n') == 1 && r.err.endsWith(u'\n'), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.status, 2);
    }
}

// One row per command: both programs in copies of one installation (a new folder for the
// import) print the same, end alike and leave the same tables. The commands' own cases are in
// their tests.
void TestCliProgram::sameAsQivTesk_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("newFolder");
    QTest::addColumn<int>("status"); // Qiv-Tesk's
    QTest::newRow("--report") << QStringList{u"--report"_s, u"--draws=5"_s, u"--pair=1,3"_s}
                              << false << 0;
    QTest::newRow("--summary") << QStringList{u"--summary"_s, u"--sort"_s, u"largest"_s,
                                              u"--format=csv"_s}
                               << false << 0;
    QTest::newRow("--gaps") << QStringList{u"--gaps"_s} << false << 0;
    QTest::newRow("--fetch") << QStringList{u"--fetch"_s} << false << 0;
    // A build without an Access reader refuses the file, both programs alike.
    QTest::newRow("--import-mdb") << QStringList{u"--import-mdb"_s, u"MDB"_s} << true
                                  << (QIVTESK_ACCESS_READER ? 0 : 2);
    QTest::newRow("--remove-draw")
        << QStringList{u"--remove-draw"_s, u"20110713-002"_s} << false << 0;
    QTest::newRow("--remove-draw, not stored")
        << QStringList{u"--remove-draw"_s, u"20991231-001"_s} << false << 2;
    QTest::newRow("--codes") << QStringList{u"--codes"_s, u"--sum=9"_s, u"--odd"_s, u"1"_s} << false
                             << 0;
    QTest::newRow("--codes --add")
        << QStringList{u"--codes"_s, u"--has=3"_s, u"--add"_s} << false << 0;
    QTest::newRow("--backtest") << QStringList{u"--backtest"_s, u"--file=3"_s, u"--start=0-3"_s}
                                << false << 0;
    QTest::newRow("--version") << QStringList{u"--version"_s} << false << 0;
    QTest::newRow("usage error") << QStringList{u"--report"_s, u"--draws=x"_s} << false << 2;
    QTest::newRow("Qt's options passed over")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"--gaps"_s} << false << 0;
}

void TestCliProgram::sameAsQivTesk()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, newFolder);
    QFETCH(int, status);
    if (const qsizetype i = arguments.indexOf(u"MDB"_s); i >= 0)
        arguments[i] = m_mdb;
    TestInstallation window;
    TestInstallation cli;
    if (newFolder) {
        QVERIFY(QFile::remove(window.db().path()) && QFile::remove(cli.db().path()));
    } else {
        fill(window);
        fill(cli);
    }
    QCOMPARE(contents(cli.path()), contents(window.path()));

    const ProgramRun expected = runQivTesk(QStringList{u"--home"_s, window.path()} + arguments);
    const ProgramRun r =
        runProgram(builtProgram(Cli), QStringList{u"--home"_s, cli.path()} + arguments);
    QCOMPARE(expected.status, status);
    QCOMPARE(r.status, expected.status);
    QCOMPARE(r.out, expected.out);
    QCOMPARE(QString(r.err).replace(cli.path(), window.path()), expected.err);
    QCOMPARE(contents(cli.path()), contents(window.path()));
}

// Its own description, Qiv-Tesk's options, and none of the window's.
void TestCliProgram::help()
{
    const ProgramRun window = runQivTesk({u"--help"_s});
    for (const QString &option : {u"--help"_s, u"--help-all"_s}) {
        const ProgramRun r = runProgram(builtProgram(Cli), {option});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith(u"Usage: "_s), qPrintable(r.out));
        QVERIFY2(r.out.contains(
                     u"Hits and omissions of number files in the draws of a five-digit lottery.\n"
                     "Runs one of --report, --summary, --gaps, --fetch, --import-mdb, "
                     "--remove-draw, --codes or --backtest as Qiv-Tesk does, without loading any "
                     "graphics library; the window is Qiv-Tesk's.\n"
                     "Exit status: 0, or 2 on a usage error or a failure.\n"_s),
                 qPrintable(r.out));
        QCOMPARE(optionsPart(r.out), optionsPart(window.out));
    }
}

// Without a command there is nothing to do: the window is Qiv-Tesk's. No folder is made.
void TestCliProgram::noCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("Qt's option") << QStringList{u"-style"_s, u"fusion"_s};
}

void TestCliProgram::noCommand()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    const ProgramRun r =
        runProgram(builtProgram(Cli), QStringList{u"--home"_s, home.path()} + arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err,
             u"Qiv-Tesk: 没有给出命令：请用 --report、--summary、--gaps、--fetch、--import-mdb、"
             "--remove-draw、--codes 或 --backtest 之一；窗口请用 Qiv-Tesk 打开。"
             "（用法见 Qiv-Tesk --help）\n"_s);
    QCOMPARE(entries(home.path()), {});
}

QTEST_GUILESS_MAIN(TestCliProgram)
#include "tst_cliprogram.moc"
