// qivtesk-site: the outside sites of an installation, played on 127.0.0.1.
#include "Database.h"
#include "HttpServer.h"
#include "ProgramCommandLine.h"
#include "ResultsSite.h"
#include "Settings.h"
#include "UpdateSite.h"
#include "UpdateText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

int fail(const QString &message)
{
    return ProgramCommandLine::fail(QCoreApplication::applicationName(), message);
}

// The history the site shows: the installation's newest draws, so the draw list reaches back to
// its last stored draw.
bool loadHistory(const QString &home, DrawStream &stream, QString *error)
{
    const Database db(home);
    auto draws = db.recentWindow(ResultsSite::ListLines);
    if (!draws) {
        *error = draws.error();
        return false;
    }
    stream.setHistory(*draws);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qivtesk-site"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Serves the draw list text and the results page (and the update server) on 127.0.0.1."_s);
    const QCommandLineOption port(
        u"port"_s,
        u"Port on 127.0.0.1 (default 8080); 0 takes a free one, named in the serving lines."_s,
        u"port"_s, u"8080"_s);
    const QCommandLineOption home(
        u"home"_s, u"Installation whose draws the site continues (its db.sqlite3)."_s, u"dir"_s);
    const QCommandLineOption configure(
        u"configure"_s, u"Point the installation's info.ini (--home) at this server."_s);
    const QCommandLineOption interval(u"interval"_s,
                                      u"Seconds between two new draws, 0 for none (default 30)."_s,
                                      u"seconds"_s, u"30"_s);
    const QCommandLineOption backlog(
        u"backlog"_s, u"Draws published at start after the installation's last one (default 5)."_s,
        u"n"_s, u"5"_s);
    const QCommandLineOption start(
        u"start"_s,
        u"Without --home: the stream continues after this period (default: yesterday-120)."_s,
        u"yyyymmdd-nnn"_s);
    const QCommandLineOption seed(u"seed"_s, u"Seed of the generated results (default 1)."_s,
                                  u"n"_s, u"1"_s);
    const QCommandLineOption updates(
        u"updates"_s,
        u"Also be the update server, serving the update kept in this folder; with --home and no "
        "version text there, a demo update of that installation is written into it first."_s,
        u"dir"_s);
    parser.addOptions({port, home, configure, interval, backlog, start, seed, updates});
    if (const auto status = ProgramCommandLine::parse(parser, app.arguments(), [] {
            return ProgramCommandLine::versionText(QCoreApplication::applicationName());
        }))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return fail(u"unexpected argument %1"_s.arg(parser.positionalArguments().first()));

    bool ok = false;
    const int portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 0 || portNumber > 65535)
        return fail(u"--port must be a port number"_s);
    const int seconds = parser.value(interval).toInt(&ok);
    if (!ok || seconds < 0)
        return fail(u"--interval must be a whole number of seconds"_s);
    const int backlogCount = parser.value(backlog).toInt(&ok);
    if (!ok || backlogCount < 0)
        return fail(u"--backlog must be a whole number"_s);
    const quint64 seedValue = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return fail(u"--seed must be a whole number"_s);
    if (parser.isSet(configure) && !parser.isSet(home))
        return fail(u"--configure needs --home"_s);

    ResultsSite results(seedValue);
    DrawStream &stream = results.stream();
    const QString homeDir =
        parser.isSet(home) ? QDir(parser.value(home)).absolutePath() : QString();
    if (!homeDir.isEmpty()) {
        QString error;
        if (!loadHistory(homeDir, stream, &error))
            return fail(error);
    }
    if (stream.draws().isEmpty()) {
        const QString after =
            parser.isSet(start)
                ? parser.value(start)
                : QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s) + u"-120"_s;
        if (DrawStream::periodAfter(after).isEmpty())
            return fail(u"--start must be a period yyyymmdd-nnn"_s);
        stream.setStartAfter(after);
    }
    stream.publish(backlogCount);

    HttpServer server;
    if (!server.listen(quint16(portNumber)))
        return fail(u"cannot listen on 127.0.0.1:%1"_s.arg(portNumber));
    results.install(server);

    const QString updatesDir =
        parser.isSet(updates) ? QDir(parser.value(updates)).absolutePath() : QString();
    if (!updatesDir.isEmpty()) {
        if (!homeDir.isEmpty() && !QFile::exists(QDir(updatesDir).filePath(u"jlo_7dmv_UP.txt"_s))) {
            const auto demo = UpdateSite::writeDemo(updatesDir, homeDir);
            if (!demo)
                return fail(demo.error());
            out() << "wrote a demo update to version " << *demo << " into "
                  << QDir::toNativeSeparators(updatesDir) << Qt::endl;
        }
        const auto site = UpdateSite::load(updatesDir);
        if (!site)
            return fail(site.error());
        site->install(server);
    }

    if (parser.isSet(configure)) {
        const Settings settings(homeDir);
        if (!settings.setValue(u"DrawListSite"_s, server.baseUrl()) ||
            !settings.setValue(u"ResultsSite"_s, server.baseUrl()) ||
            (!updatesDir.isEmpty() && !settings.setValue(u"UpdateServer"_s, server.baseUrl())))
            return fail(u"cannot write %1"_s.arg(QDir::toNativeSeparators(settings.iniPath())));
        out() << "configured " << QDir::toNativeSeparators(settings.iniPath()) << Qt::endl;
    }

    out() << "serving " << server.baseUrl() << ResultsSite::DrawListPath << Qt::endl
          << "serving " << server.baseUrl() << ResultsSite::ResultsPagePath << Qt::endl;
    if (!updatesDir.isEmpty())
        out() << "serving " << server.baseUrl() << UpdateText::versionTextPath() << Qt::endl
              << "serving " << server.baseUrl() << UpdateText::fileListPath() << Qt::endl;
    out() << "newest draw " << stream.lastPeriod();
    if (!stream.draws().isEmpty())
        out() << "  " << stream.draws().last().digits;
    out() << Qt::endl;

    QObject::connect(&results, &ResultsSite::published, &app, [](const Draw &d) {
        out() << "published " << d.period << "  " << d.digits << Qt::endl;
    });
    results.setInterval(seconds);
    return app.exec();
}
