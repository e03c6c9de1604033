/*
 * Command line for DemoInstallation: reads the folder and two options, checks them, writes the
 * installation and prints its absolute path. Wrong arguments end in usageError and a failed write
 * in fail, both before the path is printed, so the path appears only after success.
 */
#include "support/ProgramCommandLine.h"
#include "tools/make-demo/DemoInstallation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qivtesk-make-demo"_s);
    const QString program = QCoreApplication::applicationName();

    DemoInstallation demo;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Makes a demo installation in DIR: generated draws and number files, info.ini, xdt.txt, "
        "the icon file and the style sheet. The same every time."_s);
    parser.addPositionalArgument(u"DIR"_s, u"The installation folder to make."_s);
    // The default shown in the help and the one used both come from the struct, so they cannot
    // drift apart.
    const QCommandLineOption days(u"days"_s, u"Days of draws (default %1)."_s.arg(demo.days),
                                  u"N"_s, QString::number(demo.days));
    parser.addOption(days);
    const QCommandLineOption perDay(
        u"per-day"_s,
        u"Draws a day, 1 to 999 (default 120); other than 120 it is written as DrawsPerDay."_s,
        u"N"_s, u"120"_s);
    parser.addOption(perDay);
    // A status is returned when the program should end here; without one, parsing goes on to the
    // checks below.
    if (const auto status = ProgramCommandLine::parse(
            parser, app.arguments(), [&] { return ProgramCommandLine::versionText(program); }))
        return *status;

    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1)
        return ProgramCommandLine::usageError(program, u"请给出一个文件夹 DIR。"_s);
    bool ok = false;
    demo.days = parser.value(days).toInt(&ok);
    // toInt gives 0 and clears ok for text that is no number.
    if (!ok || demo.days < 1)
        return ProgramCommandLine::usageError(program, u"选项 --days 的值必须是大于 0 的整数。"_s);
    demo.drawsPerDay = parser.value(perDay).toInt(&ok);
    // Periods hold the number in three digits; 1000 would make them one character longer.
    if (!ok || demo.drawsPerDay < 1 || demo.drawsPerDay > 999)
        return ProgramCommandLine::usageError(program,
                                              u"选项 --per-day 的值必须是 1 到 999 的整数。"_s);
    demo.folder = folders.first();
    if (Status s = demo.write(); !s)
        return ProgramCommandLine::fail(program, s.error());
    std::printf("%s\n", QDir(demo.folder).absolutePath().toUtf8().constData());
    return ProgramCommandLine::ExitOk;
}
