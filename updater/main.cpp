#include "Form1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Rellix"_s);
    QGuiApplication::setDesktopFileName(u"rellix"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Downloads and installs an update of Qiv-Tesk."_s);
    parser.addHelpOption();
    const QCommandLineOption homeOption(
        u"home"_s, u"Installation folder (default: the folder of this program)."_s, u"DIR"_s);
    parser.addOption(homeOption);
    parser.process(app);

    const QString home = parser.isSet(homeOption) ? QDir(parser.value(homeOption)).absolutePath()
                                                  : QCoreApplication::applicationDirPath();
    Rellix::Form1 window(home);
    window.show();
    return app.exec();
}
