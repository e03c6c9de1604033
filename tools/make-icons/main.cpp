// qivtesk-make-icons: the program's icon as hicolor PNG files, drawn by the same code as the
// window icon of the demo installation, so the menu and the title bar show one picture.
#include "support/ProgramCommandLine.h"
#include "tools/make-demo/IconFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // demoImage paints shapes, no text, on a QImage, so no GUI application is needed and the tool
    // runs without a display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qivtesk-make-icons"_s);
    const QString program = QCoreApplication::applicationName();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Writes DIR/hicolor/<n>x<n>/apps/NAME.png for every size given."_s);
    parser.addPositionalArgument(u"DIR"_s, u"The icon theme folder's parent."_s);
    parser.addPositionalArgument(u"SIZE"_s, u"Sizes in pixels, 16 to 256."_s, u"SIZE..."_s);
    const QCommandLineOption name(u"name"_s, u"The icon's name (default qiv-tesk)."_s, u"name"_s,
                                  u"qiv-tesk"_s);
    parser.addOption(name);
    if (const auto status = ProgramCommandLine::parse(
            parser, app.arguments(), [&] { return ProgramCommandLine::versionText(program); }))
        return *status;

    // A modifiable copy, as takeFirst below removes DIR and leaves only the sizes.
    QStringList args = parser.positionalArguments();
    if (args.size() < 2)
        return ProgramCommandLine::fail(program,
                                        u"give a folder and sizes (%1 --help)"_s.arg(program));
    const QDir out(args.takeFirst());
    // Sizes are checked one by one as they are written, so with "48 300" the 48-pixel file is
    // already there when 300 is refused.
    for (const QString &arg : std::as_const(args)) {
        bool ok = false;
        const int size = arg.toInt(&ok);
        if (!ok || size < 16 || size > 256)
            return ProgramCommandLine::fail(program, u"%1 is no size from 16 to 256"_s.arg(arg));
        // Both %1 are replaced by the one argument: 48 gives hicolor/48x48/apps.
        const QString folder = u"hicolor/%1x%1/apps"_s.arg(size);
        const QString file = out.filePath(folder + u'/' + parser.value(name) + u".png"_s);
        // The folder comes first because saving an image does not create it; mkpath also succeeds
        // when it already exists. The picture is drawn anew for each size instead of being scaled.
        if (!out.mkpath(folder) || !IconFile::demoImage(size).save(file, "PNG"))
            return ProgramCommandLine::fail(
                program, u"cannot write %1"_s.arg(QDir::toNativeSeparators(file)));
    }
    return ProgramCommandLine::ExitOk;
}
