// What a user sees in the console (cmd.exe, PowerShell) Qiv-Tesk was started from. Qiv-Tesk.exe
// is a window program: Windows gives it no console of its own and no standard handles, so it must
// attach to its parent's console to print; qiv-tesk-cli.exe is a console program and shares it.
#include "tests/common/TestInstallation.h"

#include <QDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

// The test's own console, made for the test and given up after it; the test's log keeps its
// standard handles.
class OwnConsole
{
public:
    OwnConsole()
    {
        for (int i = 0; i < 3; ++i)
            m_saved[i] = GetStdHandle(kinds[i]);
        FreeConsole();
        m_made = AllocConsole();
        if (m_made)
            m_out =
                CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~OwnConsole()
    {
        if (m_out != INVALID_HANDLE_VALUE)
            CloseHandle(m_out);
        if (m_made)
            FreeConsole();
        for (int i = 0; i < 3; ++i)
            SetStdHandle(kinds[i], m_saved[i]);
    }
    bool ok() const { return m_made && m_out != INVALID_HANDLE_VALUE; }

    // The console's lines up to its cursor, each run of blanks as one.
    QStringList lines() const
    {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(m_out, &info))
            return {u"(the console cannot be read)"_s};
        QStringList result;
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring text(size_t(info.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(m_out, text.data(), DWORD(text.size()), COORD{0, row},
                                        &read);
            // The console turns a tab into blanks up to its next stop.
            result << QString::fromStdWString(text.substr(0, read)).simplified();
        }
        while (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private:
    static constexpr DWORD kinds[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE m_saved[3] = {};
    bool m_made = false;
    HANDLE m_out = INVALID_HANDLE_VALUE;
};

// Starts the program as a console starts it: no standard handles handed over, the console
// shared; returns its exit code, or -1.
int runInConsole(const QString &program, const QStringList &arguments)
{
    QString line = u'"' + QDir::toNativeSeparators(program) + u'"';
    for (const QString &a : arguments)
        line += u" \""_s + a + u'"';
    std::wstring commandLine = line.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void printsToTheStartingConsole_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("withDraws");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected");
        for (const QString &program : {u"Qiv-Tesk"_s, u"qiv-tesk-cli"_s}) {
            // Standard output, through the console's own code page back to the user's.
            QTest::addRow("%s, a summary", qPrintable(program))
                << program << true << 0
                << QStringList{u"文件 注数 出现次数 当前遗漏 最大遗漏 平均遗漏 最大连出"_s,
                               u"1 1 1 0 0 0.00 1"_s};
            // Standard error, in Chinese; both programs name the commands' program, as on Linux.
            QTest::addRow("%s, a failure", qPrintable(program))
                << program << false << 2 << QStringList{u"Qiv-Tesk: 数据库中没有开奖数据。"_s};
        }
    }
    void printsToTheStartingConsole()
    {
        QFETCH(QString, program);
        QFETCH(bool, withDraws);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        TestInstallation inst;
        inst.addFiles({u"00"_s});
        if (withDraws)
            inst.addDraws({u"00000"_s});
        OwnConsole console;
        if (!console.ok())
            QSKIP("no console can be made for this test here");
        QCOMPARE(runInConsole(QStringLiteral(QIVTESK_BIN "/") + program + u".exe"_s,
                              {u"--home"_s, QDir::toNativeSeparators(inst.path()), u"--summary"_s}),
                 status);
        QCOMPARE(console.lines().join(u'\n'), expected.join(u'\n'));
    }
};

QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
