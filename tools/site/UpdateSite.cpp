/*
 * Plays an update server from a folder: load() reads the version text and the files into memory,
 * fileList() describes them, and install() registers it all as fixed answers on an HttpServer.
 * Signing happens inside install(), so a key has to be set before it. writeDemo() fills such a
 * folder from an installation, in the layout load() expects. Failures of loading and demo writing
 * come back as messages in a Result.
 */
#include "tools/site/UpdateSite.h"

#include "storage/settings/Settings.h"
#include "support/InstallationFiles.h"
#include "support/TextCodec.h"
#include "support/UpdateText.h"
#include "tools/site/HttpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString sizeText(qint64 bytes)
{
    // 1023 gives 1023B, 1536 gives 1.5KB and 1048576 gives 1.0MB.
    if (bytes < 1024)
        return QString::number(bytes) + u"B"_s;
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + u"KB"_s;
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + u"MB"_s;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Opening truncates an existing file; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray gb2312(const QByteArray &utf8)
{
    return TextCodec::toGbk(QString::fromUtf8(utf8));
}

} // namespace

Result<UpdateSite> UpdateSite::load(const QString &folder)
{
    const QDir root(folder);
    QFile text(root.filePath(u"jlo_7dmv_UP.txt"_s));
    if (!text.open(QIODevice::ReadOnly))
        return Result<UpdateSite>::failure(
            u"没有版本说明文件 %1"_s.arg(QDir::toNativeSeparators(text.fileName())));
    UpdateSite site;
    site.m_versionText = gb2312(text.readAll());

    const QDir files(root.filePath(u"files"_s));
    QDirIterator it(files.path(), QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << files.relativeFilePath(it.next());
    // The iterator promises no order; sorting gives the same folder the same file list, and so the
    // same bytes to sign.
    paths.sort();
    QSet<QString> names;
    for (const QString &relative : std::as_const(paths)) {
        const qsizetype slash = relative.lastIndexOf(u'/');
        File file;
        file.name = relative.mid(slash + 1);
        // styles/x.qss gets the folder "\styles"; a name without a slash gets "app".
        file.folder = slash < 0 ? u"app"_s : u'\\' + relative.left(slash).replace(u'/', u'\\');
        // Files are served by bare name, without their folder, so equal names would also claim the
        // same route.
        if (names.contains(file.name))
            return Result<UpdateSite>::failure(u"%2 中有两个名为 %1 的文件"_s.arg(
                file.name, QDir::toNativeSeparators(files.path())));
        names.insert(file.name);
        QFile f(files.filePath(relative));
        if (!f.open(QIODevice::ReadOnly))
            return Result<UpdateSite>::failure(
                u"无法读取 %1"_s.arg(QDir::toNativeSeparators(f.fileName())));
        file.body = f.readAll();
        site.m_files.append(file);
    }
    if (site.m_files.isEmpty())
        return Result<UpdateSite>::failure(
            u"%1 中没有更新文件"_s.arg(QDir::toNativeSeparators(files.path())));
    return site;
}

QByteArray UpdateSite::fileList() const
{
    QString list;
    for (const File &f : m_files) {
        // A line reads name@size@folder@hash, for example changes.txt, 40B, app and 64 hex digits.
        const QByteArray sha = QCryptographicHash::hash(f.body, QCryptographicHash::Sha256).toHex();
        list += f.name + u'@' + sizeText(f.body.size()) + u'@' + f.folder + u'@' +
                QString::fromLatin1(sha) + u"\r\n"_s;
    }
    return TextCodec::toGbk(list);
}

void UpdateSite::install(HttpServer &server) const
{
    // always() copies the response into the handler, so this object may be gone when requests
    // arrive.
    const auto text = [](const QByteArray &body) {
        return HttpServer::always({200, "text/plain; charset=gb2312", body});
    };
    // Built once, so the list served and the list signed are the same bytes.
    const QByteArray list = fileList();
    server.route(UpdateText::versionTextPath().toLatin1(), text(m_versionText));
    server.route(UpdateText::fileListPath().toLatin1(), text(list));
    if (m_key) {
        const QByteArray suffix = UpdateSignature::suffix().toLatin1();
        server.route(UpdateText::versionTextPath().toLatin1() + suffix,
                     text(UpdateSignature::sign(m_versionText, *m_key)));
        // The list's signature covers the version text it belongs to, then the list.
        server.route(UpdateText::fileListPath().toLatin1() + suffix,
                     text(UpdateSignature::sign(m_versionText + list, *m_key)));
    }
    // HttpServer compares request paths undecoded, so the route has to be stored in its encoded
    // form.
    for (const File &f : m_files) {
        // The updater asks for the name percent-encoded.
        const QByteArray path =
            UpdateText::filesPath().toLatin1() + QUrl::toPercentEncoding(f.name);
        server.route(path, HttpServer::always({200, "application/octet-stream", f.body}));
    }
}

QString UpdateSite::nextVersion(const QString &version)
{
    QString next = version;
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        if (!next[i].isDigit())
            continue;
        // A digit below 9 ends the carry: 1.0.199 turns into 1.0.200, and 1.0.999 into 1.1.000
        // because dots are skipped.
        if (next[i] != u'9') {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = u'0';
    }
    // Without any digit nothing has changed, and the empty result lets writeDemo() refuse the
    // version.
    return next == version ? QString() : next;
}

Result<QString> UpdateSite::writeDemo(const QString &folder, const QString &home)
{
    const QDir installation(home);
    const QString installed = Settings(home).version();
    const QString next = nextVersion(installed);
    // The updater only offers an update that lists the installed version's marker.
    if (installed.size() != 7 || next.isEmpty())
        return Result<QString>::failure(
            u"安装的版本（info.ini 的 version）必须是含数字的 7 个字符，现在是“%1”"_s.arg(
                installed));
    const QDir root(folder);
    if (!root.mkpath(u"files"_s))
        return Result<QString>::failure(
            u"无法创建 %1"_s.arg(QDir::toNativeSeparators(root.filePath(u"files"_s))));

    const QString prefix = UpdateText::versionPrefix();
    const QString text = prefix + next + u"\r\n本地演示升级：附带更新说明 changes.txt"_s +
                         u"，样式表随版本更新。\r\n\r\n"_s + prefix + installed +
                         u"\r\n当前安装的版本。\r\n"_s;
    // Written as UTF-8, since load() converts it; changes.txt below is served byte for byte and so
    // is written in GBK already. Once a write fails, `ok` skips the later ones.
    bool ok = writeFile(root.filePath(u"jlo_7dmv_UP.txt"_s), text.toUtf8());
    ok = ok && writeFile(root.filePath(u"files/changes.txt"_s),
                         TextCodec::toGbk(u"版本 %1 的更新说明：本地演示升级。\r\n"_s.arg(next)));
    QFile style(installation.filePath(InstallationFiles::styleSheet()));
    // An installation whose style sheet cannot be opened still gets a demo, only without this
    // file.
    if (ok && style.open(QIODevice::ReadOnly)) {
        // The appended comment changes the sheet's size and hash but not its style rules.
        ok = root.mkpath(u"files/styles"_s) &&
             writeFile(root.filePath(u"files/styles/honghonghuohuo.qss"_s),
                       style.readAll() + "\n/* demo update " + next.toLatin1() + " */\n");
    }
    if (!ok)
        return Result<QString>::failure(
            u"无法把演示更新写入 %1"_s.arg(QDir::toNativeSeparators(folder)));
    return next;
}
