// qivtesk-site: the outside sites of an installation, played on 127.0.0.1.
#include "storage/Database.h"
#include "storage/settings/Settings.h"
#include "support/ProgramCommandLine.h"
#include "support/UpdateSignature.h"
#include "support/UpdateText.h"
#include "tools/site/HttpServer.h"
#include "tools/site/ResultsSite.h"
#include "tools/site/UpdateSite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QTextStream &out()
{
    // One buffered stream for the whole program, made on first use; the Qt::endl that ends each
    // message flushes it, so progress shows while the server runs.
    static QTextStream s(stdout);
    return s;
}

int fail(const QString &message)
{
    return ProgramCommandLine::fail(QCoreApplication::applicationName(), message);
}

int usageError(const QString &message)
{
    return ProgramCommandLine::usageError(QCoreApplication::applicationName(), message);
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
    // If this leaves the stream empty, prepareStream() falls back to a start period.
    stream.setHistory(*draws);
    return true;
}

// The checked values of the command line.
struct SiteOptions
{
    // readOptions() overwrites these numbers with the parser's values, so the defaults that count
    // are the strings in addOptions(); a change belongs in both places.
    int port = 8080;
    int interval = 30;
    int backlog = 5;
    quint64 seed = 1;
    int perDay = DrawStream::DefaultDrawsPerDay;
    // Whether --per-day stood on the command line; perDay alone cannot tell a given 120 from the
    // default.
    bool perDayGiven = false;
    QString home;    // absolute, or empty
    QString updates; // absolute, or empty
    QString start;   // empty: the last draw of yesterday
    QString signKey; // absolute, or empty
    bool configure = false;
};

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        u"Serves the draw list text and the results page (and the update server) on 127.0.0.1."_s);
    // The third text of an entry names its value and makes the option take one; the fourth is the
    // default. isSet() is true only for what the user typed, not for a default.
    parser.addOptions({
        {u"port"_s,
         u"Port on 127.0.0.1 (default 8080); 0 takes a free one, named in the serving lines."_s,
         u"N"_s, u"8080"_s},
        {u"home"_s, u"Installation whose draws the site continues (its db.sqlite3)."_s, u"DIR"_s},
        {u"configure"_s, u"Point the installation's info.ini (--home) at this server."_s},
        {u"interval"_s, u"Seconds between two new draws, 0 for none (default 30)."_s, u"S"_s,
         u"30"_s},
        {u"backlog"_s, u"Draws published at start after the installation's last one (default 5)."_s,
         u"N"_s, u"5"_s},
        {u"start"_s,
         u"Without --home: the stream continues after this period (default: yesterday's last "
         "draw)."_s,
         u"yyyymmdd-nnn"_s},
        {u"seed"_s, u"Seed of the generated results (default 1)."_s, u"N"_s, u"1"_s},
        {u"per-day"_s,
         u"Draws a day, 1 to 999 (default 120); with --configure also the installation's "
         "DrawsPerDay."_s,
         u"N"_s, u"120"_s},
        {u"updates"_s,
         u"Also be the update server, serving the update kept in this folder; with --home and no "
         "version text there, a demo update of that installation is written into it first."_s,
         u"DIR"_s},
        {u"sign-key"_s,
         u"With --updates: sign the version text and the file list with the secret key in this "
         "file (served as .sig beside them); with --configure, its public half becomes the "
         "installation's UpdateKey."_s,
         u"FILE"_s},
        {u"make-key"_s,
         u"Make a signing key pair and exit: the secret key into this file (a new file, readable "
         "by you only), the public half into the file with .pub appended and on standard output."_s,
         u"FILE"_s},
    });
}

// The options' values, or the line that says which one is wrong.
std::optional<QString> readOptions(const QCommandLineParser &parser, SiteOptions &o)
{
    if (!parser.positionalArguments().isEmpty())
        return u"多余的参数：%1"_s.arg(parser.positionalArguments().first());
    bool ok = false;
    o.port = parser.value(u"port"_s).toInt(&ok);
    // main() narrows the port to 16 bits, which this range makes lossless.
    if (!ok || o.port < 0 || o.port > 65535)
        return u"选项 --port 的值必须是 0 到 65535 的端口号。"_s;
    o.interval = parser.value(u"interval"_s).toInt(&ok);
    if (!ok || o.interval < 0)
        return u"选项 --interval 的值必须是不小于 0 的整秒数。"_s;
    o.backlog = parser.value(u"backlog"_s).toInt(&ok);
    if (!ok || o.backlog < 0)
        return u"选项 --backlog 的值必须是不小于 0 的整数。"_s;
    o.seed = parser.value(u"seed"_s).toULongLong(&ok);
    if (!ok)
        return u"选项 --seed 的值必须是不小于 0 的整数。"_s;
    o.perDay = parser.value(u"per-day"_s).toInt(&ok);
    // The draw number in a period has three digits, hence at most 999.
    if (!ok || o.perDay < 1 || o.perDay > 999)
        return u"选项 --per-day 的值必须是 1 到 999 的整数。"_s;
    o.perDayGiven = parser.isSet(u"per-day"_s);
    o.configure = parser.isSet(u"configure"_s);
    if (o.configure && !parser.isSet(u"home"_s))
        return u"选项 --configure 只能与 --home 一起使用。"_s;
    // Relative paths are resolved against the current directory once, here. An option that was not
    // given stays empty, and later steps test for that instead of asking the parser.
    const auto absolute = [&](const QString &name) {
        return parser.isSet(name) ? QDir(parser.value(name)).absolutePath() : QString();
    };
    o.home = absolute(u"home"_s);
    o.updates = absolute(u"updates"_s);
    o.signKey = absolute(u"sign-key"_s);
    if (!o.signKey.isEmpty() && o.updates.isEmpty())
        return u"选项 --sign-key 只能与 --updates 一起使用。"_s;
    o.start = parser.value(u"start"_s);
    // An empty answer from periodAfter() marks a period the stream cannot continue. The check
    // needs the draws per day, so --per-day is read before it.
    if (!o.start.isEmpty() && DrawStream::periodAfter(o.start, o.perDay).isEmpty())
        return u"选项 --start 的值必须是期号 yyyymmdd-nnn。"_s;
    return std::nullopt;
}

// The draws already published: the installation's history, then the backlog.
std::optional<QString> prepareStream(const SiteOptions &o, DrawStream &stream)
{
    QString error;
    // Set ahead of the history and the backlog, so that both meet the chosen number of draws a
    // day.
    stream.setDrawsPerDay(o.perDay);
    if (!o.home.isEmpty() && !loadHistory(o.home, stream, &error))
        return error;
    // A history wins over --start, which counts only while the stream is still empty. If yesterday
    // was 20240105, the default is 20240105-120 with 120 draws a day and 20240105-050 with 50.
    if (stream.draws().isEmpty()) {
        const QString after = !o.start.isEmpty()
                                  ? o.start
                                  : QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s) +
                                        u'-' + QString::number(o.perDay).rightJustified(3, u'0');
        // This also covers the computed default, which readOptions() has not seen.
        if (DrawStream::periodAfter(after, o.perDay).isEmpty())
            return u"选项 --start 的值必须是期号 yyyymmdd-nnn。"_s;
        stream.setStartAfter(after);
    }
    // Publishing on the stream directly emits no published() signal, as that comes from the timer
    // in ResultsSite; the backlog is therefore not printed draw by draw.
    stream.publish(o.backlog);
    return std::nullopt;
}

// A new key pair: the secret half only its owner may read, never over an existing file.
int makeKey(const QString &path)
{
    const UpdateSignature::KeyPair key = UpdateSignature::makeKeyPair();
    QFile secret(path);
    // NewOnly makes the open fail on an existing file, so a second run cannot overwrite a secret
    // key; the .pub file below is truncated instead.
    if (!secret.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(u"cannot make %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                                secret.exists() ? u"it exists already"_s
                                                                : secret.errorString()));
    // Narrowed while the file is still empty, before the seed goes in.
    secret.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray publicKey = key.publicKey.toBase64();
    QFile pub(path + u".pub"_s);
    // write() may only fill a buffer, so the flush brings an error such as a full disk to light
    // before the public half is written. The conditions run in order and stop at the first
    // failure.
    if (secret.write(key.seed.toBase64() + '\n') < 0 || !secret.flush() ||
        !pub.open(QIODevice::WriteOnly | QIODevice::Truncate) || pub.write(publicKey + '\n') < 0) {
        // A leftover file would block the next try, because of NewOnly.
        secret.remove();
        return fail(u"无法写入 %1"_s.arg(QDir::toNativeSeparators(path)));
    }
    out() << "secret key " << QDir::toNativeSeparators(path) << " (keep it to yourself)" << Qt::endl
          << "public key " << QDir::toNativeSeparators(pub.fileName()) << Qt::endl
          << "UpdateKey=" << publicKey << Qt::endl;
    return 0;
}

Result<UpdateSignature::KeyPair> readSignKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<UpdateSignature::KeyPair>::failure(
            u"cannot read %1"_s.arg(QDir::toNativeSeparators(path)));
    // At most 1024 bytes are read, so a large file named by mistake is not loaded whole;
    // keyPairFromSecretFile() judges what they hold.
    const auto key = UpdateSignature::keyPairFromSecretFile(f.read(1024));
    if (!key)
        return Result<UpdateSignature::KeyPair>::failure(
            u"%1: %2"_s.arg(QDir::toNativeSeparators(path), key.error()));
    return key;
}

// With --sign-key, `key` gets the key the site signs with.
std::optional<QString> serveUpdates(const SiteOptions &o, HttpServer &server,
                                    std::optional<UpdateSignature::KeyPair> &key)
{
    // The demo is written only where no version text exists, so a folder that already has one is
    // left as it is. Without --home nothing is written, and load() reports a missing text.
    if (!o.home.isEmpty() && !QFile::exists(QDir(o.updates).filePath(u"jlo_7dmv_UP.txt"_s))) {
        const auto demo = UpdateSite::writeDemo(o.updates, o.home);
        if (!demo)
            return demo.error();
        out() << "wrote a demo update to version " << *demo << " into "
              << QDir::toNativeSeparators(o.updates) << Qt::endl;
    }
    auto site = UpdateSite::load(o.updates);
    if (!site)
        return site.error();
    if (!o.signKey.isEmpty()) {
        const auto read = readSignKey(o.signKey);
        if (!read)
            return read.error();
        // Passed out as well, because configureHome() later stores the public half.
        key = *read;
        site->setSigningKey(*key);
    }
    // The key has to be set by now, since install() makes the signatures. The site object ends
    // with this function; the handlers hold their own copies.
    site->install(server);
    return std::nullopt;
}

std::optional<QString> configureHome(const SiteOptions &o, const HttpServer &server,
                                     const std::optional<UpdateSignature::KeyPair> &key)
{
    const Settings settings(o.home);
    // The server must already listen, as baseUrl() carries the real port, which with --port 0 is
    // known only then. The chain stops at the first setting that cannot be written, and those
    // before it stay changed.
    if (!settings.setValue(u"DrawListSite"_s, server.baseUrl()) ||
        !settings.setValue(u"ResultsSite"_s, server.baseUrl()) ||
        (!o.updates.isEmpty() && !settings.setValue(u"UpdateServer"_s, server.baseUrl())) ||
        (o.perDayGiven && !settings.setValue(u"DrawsPerDay"_s, QString::number(o.perDay))))
        return u"无法写入 %1"_s.arg(QDir::toNativeSeparators(settings.iniPath()));
    // The installation trusts what this site signs; its UpdateKey stays otherwise.
    if (key && !settings.setValue(u"UpdateKey"_s, QString::fromLatin1(key->publicKey.toBase64())))
        return u"无法写入 %1"_s.arg(QDir::toNativeSeparators(settings.iniPath()));
    out() << "configured " << QDir::toNativeSeparators(settings.iniPath()) << Qt::endl;
    return std::nullopt;
}

void printServing(const SiteOptions &o, const HttpServer &server, const DrawStream &stream)
{
    out() << "serving " << server.baseUrl() << ResultsSite::DrawListPath << Qt::endl
          << "serving " << server.baseUrl() << ResultsSite::ResultsPagePath << Qt::endl;
    if (!o.updates.isEmpty())
        out() << "serving " << server.baseUrl() << UpdateText::versionTextPath() << Qt::endl
              << "serving " << server.baseUrl() << UpdateText::fileListPath() << Qt::endl;
    if (!o.signKey.isEmpty())
        out() << "signing with " << QDir::toNativeSeparators(o.signKey) << Qt::endl;
    out() << "newest draw " << stream.lastPeriod();
    // last() needs a non-empty list, so the digits appear only when there is a draw.
    if (!stream.draws().isEmpty())
        out() << "  " << stream.draws().last().digits;
    out() << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramCommandLine::prepareStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qivtesk-site"_s);

    QCommandLineParser parser;
    addOptions(parser);
    if (const auto status = ProgramCommandLine::parse(parser, app.arguments(), [] {
            return ProgramCommandLine::versionText(QCoreApplication::applicationName());
        }))
        return *status;
    // Handled before readOptions(), so making a key neither checks the other options nor opens a
    // port.
    if (parser.isSet(u"make-key"_s))
        return makeKey(QDir(parser.value(u"make-key"_s)).absolutePath());
    SiteOptions options;
    if (const auto error = readOptions(parser, options))
        return usageError(*error);

    // Declared before the server and so destroyed after it, since the server's handlers point to
    // this object.
    ResultsSite results(options.seed);
    if (const auto error = prepareStream(options, results.stream()))
        return fail(*error);
    HttpServer server;
    // Listening comes first because later steps need the final port. Connections wait until
    // app.exec() runs the event loop, so the routes added in between are in place for the first
    // request.
    if (!server.listen(quint16(options.port)))
        return fail(u"无法在 127.0.0.1:%1 上监听（端口已被占用？）"_s.arg(options.port));
    results.install(server);
    std::optional<UpdateSignature::KeyPair> key;
    if (!options.updates.isEmpty()) {
        if (const auto error = serveUpdates(options, server, key))
            return fail(*error);
    }
    // Comes after listening and loading the update, so that a failure there leaves the
    // installation's settings untouched.
    if (options.configure) {
        if (const auto error = configureHome(options, server, key))
            return fail(*error);
    }
    printServing(options, server, results.stream());

    // Connected before the timer starts, so that each timed draw is printed.
    QObject::connect(&results, &ResultsSite::published, &app, [](const Draw &d) {
        out() << "published " << d.period << "  " << d.digits << Qt::endl;
    });
    // The first new draw is due one interval from here; 0 leaves the timer stopped, and the server
    // keeps answering with the draws it has.
    results.setInterval(options.interval);
    return app.exec();
}
