/*
 * Checks the two-digit codes that --codes selects. Most tables and the random rounds hand an
 * option list to codesOf, which parses it and runs the command into memory. The random rounds
 * compare that output with plainCodes, a second, deliberately simple reading of the same option
 * texts, so an error has to occur in both readings to go unnoticed. Usage errors, output channels,
 * exit status and --add are checked by running the whole program against a temporary folder.
 */
#include "app/core/CodeConditions.h"
#include "app/core/CodesCommand.h"
#include "app/core/NumberFiles.h"
#include "tests/common/QivTeskProcess.h"
#include "tests/common/TestInstallation.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The conditions as a player reads them, one code at a time, straight from the option texts.
bool plainAccepts(int code, const QStringList &options)
{
    // A code below ten has a zero as its first digit: 7 gives x = 0 and y = 7, and is printed as
    // 07.
    const int x = code / 10;
    const int y = code % 10;
    // A text without a dash splits into one piece, which is then both ends: "5" accepts only 5,
    // while "17-18" accepts 17 and 18. Malformed text would count as 0 here, so callers must pass
    // ranges the command accepts.
    const auto within = [](const QString &range, int v) {
        const QStringList ends = range.split(u'-');
        return v >= ends.first().toInt() && v <= ends.last().toInt();
    };
    // The walk visits values as well as names, which does no harm because no value is spelled like
    // an option. Conditions are joined by "and": the first one that fails rejects the code.
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString &o = options[i];
        const QString v = i + 1 < options.size() ? options[i + 1] : QString();
        if (o == u"--sum" && !within(v, x + y))
            return false;
        if (o == u"--span" && !within(v, x > y ? x - y : y - x))
            return false;
        if (o == u"--odd" && !within(v, (x & 1) + (y & 1)))
            return false;
        // Big means 5 to 9, so the count runs from 0 to 2: code 49 has one big digit, 57 has two.
        if (o == u"--big" && !within(v, (x > 4) + (y > 4)))
            return false;
        // One matching digit is enough for --has, whereas --without below rejects the code if
        // either digit is listed. With "7", code 67 passes the first and fails the second.
        if (o == u"--has" && !v.contains(QChar(u'0' + x)) && !v.contains(QChar(u'0' + y)))
            return false;
        if (o == u"--without" && (v.contains(QChar(u'0' + x)) || v.contains(QChar(u'0' + y))))
            return false;
        // "yes" rejects unequal digits, and any other value rejects equal ones. With "no", 33 is
        // dropped and 34 stays.
        if (o == u"--double" && (v == u"yes") != (x == y))
            return false;
        // Keeps one code of each mirrored pair: 67 stays and 76 goes. Doubles stay, since their
        // digits are equal.
        if (o == u"--group" && x > y)
            return false;
        if (o == u"--route") {
            bool any = false;
            // Patterns are alternatives, and each compares the digits' remainders by 3. Code 57
            // has remainders 2 and 1, so "21", "2*" and "*1" accept it. Every pattern must have
            // two characters, because both are read without a length check.
            for (const QString &p : v.split(u',')) {
                any = any || ((p[0] == u'*' || p[0].digitValue() == x % 3) &&
                              (p[1] == u'*' || p[1].digitValue() == y % 3));
            }
            if (!any)
                return false;
        }
    }
    return true;
}

QString plainCodes(const QStringList &options)
{
    QStringList codes;
    for (int c = 0; c < 100; ++c) {
        if (plainAccepts(c, options))
            codes << u"%1"_s.arg(c, 2, 10, QChar(u'0'));
    }
    // With no accepted code this is an empty string. Callers add the line end themselves.
    return codes.join(u' ');
}

// Failures come back as text in angle brackets, which cannot equal a list of codes, so a
// comparison fails and shows the reason. The "x" takes the program name's place in front of the
// real arguments.
QString codesOf(const QStringList &options, QString *error = nullptr)
{
    const Result<CommandLine> c =
        CommandLine::parse(QStringList{u"x"_s, u"--codes"_s} + options, {});
    if (!c) {
        if (error)
            *error = c.error();
        return u"<usage error>"_s;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (const Status s = runCodes(*c, out); !s)
        return u"<failed: "_s + s.error() + u'>';
    return QString::fromUtf8(out.data());
}

QString randomRange(QRandomGenerator &r, int high)
{
    // The upper limit of bounded is excluded, hence the + 1. The second number is drawn from a
    // upwards, so the range cannot run backwards or pass high. Equal ends are written either as
    // "4" or as "4-4", which exercises both spellings.
    const int a = int(r.bounded(high + 1));
    const int b = a + int(r.bounded(high - a + 1));
    return a == b && r.bounded(2) ? QString::number(a) : u"%1-%2"_s.arg(a).arg(b);
}

QString randomDigits(QRandomGenerator &r)
{
    // Shuffles all ten digits and keeps the first one to four. Taking a prefix of a shuffle
    // guarantees distinct digits, which matters because a repeated digit is a usage error.
    QString digits = u"0123456789"_s;
    for (int i = 9; i > 0; --i)
        std::swap(digits[i], digits[int(r.bounded(i + 1))]);
    return digits.left(1 + int(r.bounded(4)));
}

} // namespace

class TestCodes : public QObject
{
    Q_OBJECT
private slots:
    void examples_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::newRow("sum 5") << QStringList{u"--sum"_s, u"5"_s} << u"05 14 23 32 41 50\n"_s;
        QTest::newRow("sum 17-18") << QStringList{u"--sum"_s, u"17-18"_s} << u"89 98 99\n"_s;
        QTest::newRow("span 9") << QStringList{u"--span"_s, u"9"_s} << u"09 90\n"_s;
        QTest::newRow("doubles") << QStringList{u"--double"_s, u"yes"_s}
                                 << u"00 11 22 33 44 55 66 77 88 99\n"_s;
        // The digits left are 6 to 9 and one must be 7. That also allows 76, 87 and 97, which
        // --group removes.
        QTest::newRow("has 7, without 0-5, group")
            << QStringList{u"--has"_s, u"7"_s, u"--without"_s, u"012345"_s, u"--group"_s}
            << u"67 77 78 79\n"_s;
        QTest::newRow("two odd, both big, no doubles")
            << QStringList{u"--odd"_s, u"2"_s, u"--big"_s, u"2"_s, u"--double"_s, u"no"_s}
            << u"57 59 75 79 95 97\n"_s;
        // --big 0 leaves the digits 0 to 4. Remainder 0 means 0 or 3, so pattern 00 gives 00, 03,
        // 30 and 33; remainder 1 means 1 or 4 and remainder 2 only 2, so pattern 12 gives 12 and
        // 42.
        QTest::newRow("routes 00 and 12, small")
            << QStringList{u"--route"_s, u"00,12"_s, u"--big"_s, u"0"_s}
            << u"00 03 12 30 33 42\n"_s;
        // Sum 0 leaves only 00, which has no 9. An empty selection still prints its line end.
        QTest::newRow("none") << QStringList{u"--sum"_s, u"0"_s, u"--has"_s, u"9"_s} << u"\n"_s;
        QTest::newRow("no condition: all hundred") << QStringList{} << plainCodes({}) + u'\n';
    }
    void examples()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        // The routes row lists its codes by pattern: ascending is the command's order.
        QStringList expected = out.trimmed().split(u' ', Qt::SkipEmptyParts);
        // Sorting as text is also numeric order here, since every code has two characters.
        expected.sort();
        QCOMPARE(codesOf(options), expected.join(u' ') + u'\n');
    }

    // Random combinations of every condition against the plain reading of them.
    void sameAsPlainReference()
    {
        // The fixed seed repeats the same combinations on every run, so a failing round can be
        // reproduced.
        QRandomGenerator r(23);
        for (int round = 0; round < 400; ++round) {
            QStringList options;
            // The value is drawn before the call, even when the option is then left out. An option
            // is added in about one round of three.
            const auto maybe = [&](const QString &name, const QString &value) {
                if (r.bounded(3) == 0)
                    options << name << value;
            };
            maybe(u"--sum"_s, randomRange(r, 18));
            maybe(u"--span"_s, randomRange(r, 9));
            maybe(u"--odd"_s, randomRange(r, 2));
            maybe(u"--big"_s, randomRange(r, 2));
            maybe(u"--has"_s, randomDigits(r));
            maybe(u"--without"_s, randomDigits(r));
            maybe(u"--double"_s, r.bounded(2) ? u"yes"_s : u"no"_s);
            QStringList patterns;
            // Counts down to zero inclusive, so there are one to three patterns.
            for (int p = int(r.bounded(3)); p >= 0; --p)
                patterns << QString(u"012*"_s[int(r.bounded(4))]) + u"012*"_s[int(r.bounded(4))];
            maybe(u"--route"_s, patterns.join(u','));
            // Added apart from maybe, which appends a name and a value; --group takes no value.
            if (r.bounded(4) == 0)
                options << u"--group"_s;
            QCOMPARE(codesOf(options), plainCodes(options) + u'\n');
        }
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error");
        // The first arg call fills %1 and %2 together and leaves %3 for the limit.
        const auto range = [](const QString &o, const QString &v, int high) {
            return u"选项 %1 的范围“%2”无效，应为 0 到 %3 之间的一个数或 起始-结束。"_s.arg(o, v)
                .arg(high);
        };
        QTest::newRow("sum past 18")
            << QStringList{u"--sum"_s, u"19"_s} << range(u"--sum"_s, u"19"_s, 18);
        QTest::newRow("sum backwards")
            << QStringList{u"--sum"_s, u"9-3"_s} << range(u"--sum"_s, u"9-3"_s, 18);
        QTest::newRow("span not a number")
            << QStringList{u"--span"_s, u"a"_s} << range(u"--span"_s, u"a"_s, 9);
        QTest::newRow("odd 3") << QStringList{u"--odd"_s, u"0-3"_s}
                               << range(u"--odd"_s, u"0-3"_s, 2);
        QTest::newRow("big negative")
            << QStringList{u"--big"_s, u"-1"_s} << range(u"--big"_s, u"-1"_s, 2);
        QTest::newRow("a digit twice")
            << QStringList{u"--has"_s, u"373"_s}
            << u"选项 --has 的数字“373”无效，应为 0 到 9 的数字，每个最多一次，例如 37。"_s;
        QTest::newRow("not a digit")
            << QStringList{u"--without"_s, u"1a"_s}
            << u"选项 --without 的数字“1a”无效，应为 0 到 9 的数字，每个最多一次，例如 37。"_s;
        QTest::newRow("double maybe") << QStringList{u"--double"_s, u"maybe"_s}
                                      << u"选项 --double 的值“maybe”无效，可用 yes 或 no。"_s;
        const QString route = u"选项 --route 的形式“%1”无效，应为两个字符，每个是 0、1、2 或 *，"
                              "例如 1*；多个形式用逗号分开。"_s;
        QTest::newRow("route 3") << QStringList{u"--route"_s, u"3*"_s} << route.arg(u"3*"_s);
        // Only the offending pattern is quoted, not the whole list.
        QTest::newRow("route of three")
            << QStringList{u"--route"_s, u"1*,012"_s} << route.arg(u"012"_s);
        // An empty joined value counts as a value, so it gets the pattern message rather than the
        // one for a missing value.
        QTest::newRow("an empty route") << QStringList{u"--route="_s} << route.arg(QString());
        QTest::newRow("no digits")
            << QStringList{u"--has="_s}
            << u"选项 --has 的数字“”无效，应为 0 到 9 的数字，每个最多一次，例如 37。"_s;
        QTest::newRow("an empty sum")
            << QStringList{u"--sum="_s} << range(u"--sum"_s, QString(), 18);
        QTest::newRow("a condition without --codes")
            << QStringList{u"--summary"_s, u"--sum"_s, u"3"_s}
            << u"选项 --sum 只能与 --codes 一起使用。"_s;
        QTest::newRow("--add without --codes")
            << QStringList{u"--add"_s} << u"选项 --add 只能与 --codes 一起使用。"_s;
        QTest::newRow("--group without --codes")
            << QStringList{u"--group"_s} << u"选项 --group 只能与 --codes 一起使用。"_s;
        QTest::newRow("--pair keeps its meaning")
            << QStringList{u"--pair"_s, u"1,2"_s}
            << u"选项 --pair 只能与 --summary、--report 或 --backtest 一起使用。"_s;
    }
    void usageErrors()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        TestInstallation inst;
        QStringList arguments{u"--home"_s, inst.path()};
        // Rows about a missing --codes are recognised by these four options; all others get
        // --codes added. A new row of the first kind must contain one of them.
        if (!options.contains(u"--summary"_s) && !options.contains(u"--add"_s) &&
            !options.contains(u"--group"_s) && !options.contains(u"--pair"_s))
            arguments << u"--codes"_s;
        const ProgramRun run = runQivTesk(arguments + options);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, u"Qiv-Tesk: "_s + error + u"（用法见 Qiv-Tesk --help）\n"_s);
        QCOMPARE(run.status, 2);
    }

    // Printing codes reads and makes nothing in the folder.
    void printsWithoutTheFolder()
    {
        QTemporaryDir dir;
        const ProgramRun run =
            runQivTesk({u"--home"_s, dir.path(), u"--codes"_s, u"--span"_s, u"0"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, u"00 11 22 33 44 55 66 77 88 99\n"_s);
        QCOMPARE(run.status, 0);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // --add stores the codes as the custom-file dialog stores the same text, after the last file.
    void addStoresANumberFile()
    {
        TestInstallation inst;
        // The two files take numbers 1 and 2, so the stored one must be 3, the number printed
        // after the codes.
        inst.addFiles({u"01 02"_s, u"03"_s});
        const ProgramRun run =
            runQivTesk({u"--home"_s, inst.path(), u"--codes"_s, u"--sum"_s, u"5"_s, u"--add"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, u"05 14 23 32 41 50\n3\n"_s);
        QCOMPARE(run.status, 0);
        const auto files = inst.db().fileRange(3, 3);
        QVERIFY(files.ok());
        // The size is checked before first() is used, which requires a non-empty list.
        QCOMPARE(files->size(), 1);
        QCOMPARE(files->first().haoma, NumberFiles::prepare(u"05 14 23 32 41 50"_s)->stored);
    }

    // No code is no file, as the dialog refuses an empty text.
    void addRefusesNoCodes()
    {
        TestInstallation inst;
        const ProgramRun run = runQivTesk({u"--home"_s, inst.path(), u"--codes"_s, u"--sum"_s,
                                           u"0"_s, u"--has"_s, u"9"_s, u"--add"_s});
        // Without --add the same conditions print an empty line; here nothing may reach the
        // output.
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, u"Qiv-Tesk: 输入的号码内容有误，请检查！\n"_s);
        QCOMPARE(run.status, 2);
        QCOMPARE(*inst.db().maxFileId(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCodes)
#include "tst_codes.moc"
