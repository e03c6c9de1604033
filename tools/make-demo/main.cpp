#include "DemoInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace Qt::StringLiterals;

// qivtesk-make-demo DIR [--days N]
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    DemoInstallation demo;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--days" && i + 1 < args.size())
            demo.days = std::max(1, args[++i].toInt());
        else
            demo.folder = args[i];
    }
    if (demo.folder.isEmpty()) {
        std::fputs("usage: qivtesk-make-demo DIR [--days N]\n", stderr);
        return 2;
    }
    if (Status s = demo.write(); !s) {
        std::fprintf(stderr, "%s\n", s.error().toUtf8().constData());
        return 2;
    }
    std::printf("%s\n", QDir(demo.folder).absolutePath().toUtf8().constData());
    return 0;
}
