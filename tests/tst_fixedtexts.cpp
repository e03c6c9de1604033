/*
 * Compares message and caption texts from several parts of the programs with copies typed out by
 * hand. Each row of the single table calls one function with fixed arguments and puts its result
 * beside the expected wording; one short test then compares the pair. A deliberate change of a
 * text therefore needs the same change here, and a new text needs a new row.
 */
#include "app/core/Backtest.h"
#include "app/core/CommandLine.h"
#include "app/core/DaySchedule.h"
#include "app/core/GridBuilder.h"
#include "app/core/ManualEntry.h"
#include "app/core/NumberFiles.h"
#include "app/core/RefreshInterval.h"
#include "storage/mdb/MdbReader.h"
#include "updater/core/InstallPlan.h"
#include "updater/core/UpdateInstaller.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Every text of a message or caption the programs build in a function, written out here once,
// letter by letter: the other tests compare with these functions, so only this table notices a
// changed text.
class TestFixedTexts : public QObject
{
    Q_OBJECT
private slots:
    // The functions are called while the table is being built, before the first comparison. One
    // that crashed would take all rows with it, not just its own.
    void texts_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fixed");
        // Line breaks inside the messages are CR LF; a bare line feed in a function would fail its
        // row.
        const QString crlf = u"\r\n"_s;

        QTest::newRow("typed draw: skips periods")
            << ManualEntry::warningText()
            << u"数据输入有误，是否继续？"_s + crlf + crlf + u"此种情况一般为下述两种情况："_s +
                   crlf + u"1、跨天输入开奖数据。"_s + crlf +
                   u"2、跨期输入开奖数据（此种情况强烈不推荐）。"_s;
        QTest::newRow("typed draw: period")
            << ManualEntry::badPeriodMessage()
            << u"期号输入有误，请按“年月日-期数”输入，例如 20110713-046（期数为 001 到 120）。"_s;
        // Adjacent literals are joined before the _s suffix applies, so the text may be wrapped in
        // the source without gaining a break or a blank.
        QTest::newRow("qiv-tesk-cli: no command")
            << CommandLine::noCommandText()
            << u"没有给出命令：请用 --report、--summary、--gaps、--fetch、--import-mdb、"
               "--remove-draw、--codes 或 --backtest 之一；窗口请用 Qiv-Tesk 打开。"_s;
        // Joining with tabs lets one row check all nine column titles together with their order.
        QTest::newRow("back-test: header")
            << Backtest::header().join(u'\t')
            << u"起始遗漏\t次数\t命中\t失败\t最长连败\t投入\t回报\t盈亏\t回报率"_s;
        // 0 lies just below the allowed 1 to 999. The message quotes the text as found and names
        // the 120 draws a day used in its place.
        QTest::newRow("schedule: a wrong DrawsPerDay")
            << DaySchedule::fromText(u"0"_s).problem
            << u"info.ini 中 DrawsPerDay 的值“0”无效（应为 1 到 999 的整数），按每天 120 期处理。"_s;
        QTest::newRow("typed draw: result")
            << ManualEntry::badDigitsMessage()
            << u"开奖号输入有误，请输入五位数字（0 到 9），例如 83156。"_s;
        // The function must return this text whatever the day of the run, so the row has to hold
        // after that date has passed too.
        QTest::newRow("typed draw: future")
            << ManualEntry::futurePeriodMessage(u"20270731-046"_s)
            << u"期号 20270731-046 的日期晚于明天，请检查输入的年月日。"_s;
        QTest::newRow("typed draw: stored") << ManualEntry::duplicateMessage(u"20110713-045"_s)
                                            << u"第 20110713-045 期已经保存，不能重复输入。"_s;
        // The typed period is the first argument and the newest stored one the second. They differ
        // here, so swapping them would show.
        QTest::newRow("typed draw: older")
            << ManualEntry::olderMessage(u"20110712-100"_s, u"20110713-045"_s)
            << u"第 20110712-100 期早于已保存的最新一期 20110713-045，不能保存。"_s;
        QTest::newRow("stored draw: remove")
            << ManualEntry::removeQuestion(u"20991231-120"_s)
            << u"该操作会删除第 20991231-120 期的开奖数据，请检查无误后，再行删除"_s;

        QTest::newRow("interval: no number") << RefreshInterval::notANumberMessage()
                                             << u"时间间隔必须是数字（单位：秒），请重新输入！"_s;
        QTest::newRow("interval: too large")
            << RefreshInterval::tooLargeMessage() << u"时间间隔不能大于60秒"_s;
        // The doubled line break leaves an empty line between the warning and the advice.
        QTest::newRow("interval: too small") << RefreshInterval::tooSmallMessage()
                                             << u"时间间隔设置过小，容易导致系统死机！"_s + crlf +
                                                    crlf + u"请将该值设置在30-60之间"_s;
        QTest::newRow("interval: saved")
            << RefreshInterval::savedMessage() << u"时间设置完毕，下次启动系统时自动生效！"_s;
        QTest::newRow("interval: not saved")
            << RefreshInterval::notSavedMessage() << u"无法写入 xdt.txt，时间间隔没有保存。"_s;

        // Asked for unconditionally, so the wording is checked in builds that can read Access
        // files as well.
        QTest::newRow("db.mdb: no reader in this build")
            << MdbReader::unavailableText()
            << u"这个版本不能读取 Access 数据库（db.mdb），请在能读取它的版本中导入一次。"_s;

        QTest::newRow("grid: no draws")
            << GridBuilder::noDrawsMessage() << u"数据库中没有开奖数据。"_s;
        QTest::newRow("range: too few files")
            << NumberFiles::tooFewFilesMessage() << u"二码文件数量不足，请重新指定文件个数！"_s;
        // The pair of positions selects the wording: {1, 2} gives 前二 and {4, 5} gives 后二. A pair
        // such as {2, 4} falls to the third caption.
        QTest::newRow("range: caption 1,2") << NumberFiles::rangeCaption({1, 2}) << u"前二 56 注"_s;
        QTest::newRow("range: caption 4,5") << NumberFiles::rangeCaption({4, 5}) << u"后二 56 注"_s;
        QTest::newRow("range: caption other")
            << NumberFiles::rangeCaption({2, 4}) << u"其他形式 56 注"_s;
        // Here the count that is passed in becomes part of the caption, unlike the fixed 56 of
        // rangeCaption().
        QTest::newRow("file: count 1,2")
            << NumberFiles::countCaption({1, 2}, 40) << u"前二 所列 40 注"_s;
        // The number is written in plain digits, with no sign between groups.
        QTest::newRow("file: count 4,5")
            << NumberFiles::countCaption({4, 5}, 800) << u"后二 所列 800 注"_s;
        // For other pairs the caption stays the same as in rangeCaption(): the 3 passed here does
        // not appear in it.
        QTest::newRow("file: count other")
            << NumberFiles::countCaption({3, 5}, 3) << u"其他形式 56 注"_s;
        QTest::newRow("custom file: bad text")
            << NumberFiles::badTextMessage() << u"输入的号码内容有误，请检查！"_s;
        // The count stands at the very end, after a full-width colon, while the format line above
        // it has a plain colon and a blank. Both are part of the comparison.
        QTest::newRow("custom file: confirm")
            << NumberFiles::confirmText(56)
            << u"确定添加该号码文件么？"_s + crlf + crlf + u"号码内容信息如下："_s + crlf + crlf +
                   u"号码格式: 二码"_s + crlf + crlf + u"号码注数：56"_s;

        QTest::newRow("install: incomplete")
            << UpdateInstaller::incompleteText() << u"发现不完整数据，请重新下载"_s;
        QTest::newRow("install: damaged")
            << InstallPlan::damagedText() << u"升级文件以损坏，请重新下载"_s;
        QTest::newRow("update: no server")
            << UpdateInstaller::noServerText()
            << u"没有设置升级服务器地址（info.ini 中 sys 节的 UpdateServer），无法检查更新。"_s;
        QTest::newRow("update: no file list")
            << UpdateInstaller::noFileListText()
            << u"没有取得升级文件列表，无法开始下载，请重新检查更新。"_s;
    }
    void texts()
    {
        QFETCH(QString, shown);
        QFETCH(QString, fixed);
        // An exact comparison: full-width and plain punctuation, blanks and line breaks all count.
        QCOMPARE(shown, fixed);
    }
};

QTEST_GUILESS_MAIN(TestFixedTexts)
#include "tst_fixedtexts.moc"
