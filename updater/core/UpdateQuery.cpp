/*
 * Asks the server for the version text and then the file list, as a chain of fetches in which each
 * handler starts the next or ends the query. With a key, the signature of each text is fetched and
 * verified before the chain goes on. The raw bytes stay in m_versionText and m_list, because the
 * signatures cover bytes and not decoded text. Every ending goes through finish(), refusals by way
 * of refuse(), so a started query emits finished() once.
 */
#include "updater/core/UpdateQuery.h"

#include "support/TextCodec.h"
#include "support/UpdateText.h"
#include "updater/core/UpdateInstaller.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString versionTextName()
{
    return u"版本文本 jlo_7dmv_UP.txt"_s;
}

QString fileListName()
{
    return u"文件列表 readme.txt"_s;
}

} // namespace

UpdateQuery::UpdateQuery(const Settings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_net(new NetC(this))
{
}

QString UpdateQuery::notSignedText()
{
    return u"注意：此更新没有签名（没有设置升级公钥 UpdateKey），无法确认它来自发布者。"_s;
}

QString UpdateQuery::badSignatureText(const QString &what)
{
    return u"升级签名无效：%1 与其签名不符（内容被改动，或不是用本安装的公钥签名的），"
           u"没有安装任何文件。"_s.arg(what);
}

QString UpdateQuery::missingSignatureText(const QString &what, const QString &why)
{
    return u"升级签名无效：没有取得%1的签名（%2），没有安装任何文件。"_s.arg(what, why);
}

QString UpdateQuery::missingChecksumText(const QString &name)
{
    return u"升级签名无效：文件列表中的 %1 没有 SHA-256 校验值，没有安装任何文件。"_s.arg(name);
}

QString UpdateQuery::unreadableText(const QString &url, const QString &why)
{
    return u"无法读取 %1：%2"_s.arg(url, why);
}

// A call during a running query is ignored. What the last query left is cleared first, so its
// entries or notes cannot show up in this one.
void UpdateQuery::start(const QString &installedVersion)
{
    if (m_running)
        return;
    m_installed = installedVersion;
    m_update = Update();
    m_versionText.clear();
    m_list.clear();
    m_server = m_settings.updateServer();
    // Set before the first possible refusal, because finish() clears it. A caller that finds
    // isRunning() false after start() knows that finished() was already emitted.
    m_running = true;
    if (m_server.isEmpty()) {
        refuse(UpdateInstaller::noServerText(), ErrorCode::NotConfigured);
        return;
    }
    // A key that cannot be read is an error, never a reason to take unsigned updates.
    const Result<UpdateSignature::Trust> trust = m_settings.updateTrust();
    if (!trust) {
        refuse(trust.error(), trust.errorCode());
        return;
    }
    m_trust = *trust;
    // Decides the route for the rest of the query: true means that signatures are demanded, not
    // yet that one has been verified.
    m_update.isSigned = m_trust.kind == UpdateSignature::Trust::Kind::Key;
    m_net->setTimeoutMs(m_settings.networkTimeoutMs());
    fetch(UpdateText::versionTextPath(), &UpdateQuery::onVersionText);
}

// `next` is the handler for this one answer, which is how the steps are chained without a state
// variable.
void UpdateQuery::fetch(const QString &path, void (UpdateQuery::*next)(const FetchResult &))
{
    m_net->fetch(UpdateText::url(m_server, path), this,
                 [this, next](const FetchResult &r) { (this->*next)(r); });
}

void UpdateQuery::onVersionText(const FetchResult &r)
{
    if (!r.ok) {
        refuse(unreadableText(UpdateText::url(m_server, UpdateText::versionTextPath()), r.error),
               ErrorCode::Unreachable);
        return;
    }
    m_versionText = r.body;
    const auto offer =
        UpdateText::newerVersion(TextCodec::decode(m_versionText, u"GB2312"_s), m_installed);
    // No offer is a normal answer and ends the query as a success, unlike the refusals below.
    if (!offer) {
        finish(Answer::NoUpdate);
        return;
    }
    // Never a version that cannot be written into info.ini, and never back to an older one.
    if (!UpdateText::isVersion(offer->newVersion)) {
        refuse(UpdateText::notAVersionText(), ErrorCode::Invalid);
        return;
    }
    if (!UpdateText::isNewer(offer->newVersion, m_installed)) {
        refuse(UpdateText::notNewerText(offer->newVersion, m_installed), ErrorCode::Older);
        return;
    }
    m_update.newVersion = offer->newVersion;
    m_update.notes = offer->notes;
    // The version is not announced yet: with a key, versionFound() waits until the signature of
    // the version text holds.
    if (m_update.isSigned) {
        fetch(UpdateText::versionTextPath() + UpdateSignature::suffix(),
              &UpdateQuery::onVersionSignature);
        return;
    }
    readList();
}

// On false, finished() has already been emitted, so the caller must return without touching the
// query's result.
bool UpdateQuery::signatureHolds(const FetchResult &r, const QByteArray &message,
                                 const QString &what)
{
    if (!r.ok) {
        refuse(missingSignatureText(what, r.error), ErrorCode::Untrusted);
        return false;
    }
    if (!UpdateSignature::verify(message, r.body, m_trust.publicKey)) {
        refuse(badSignatureText(what), ErrorCode::Untrusted);
        return false;
    }
    return true;
}

void UpdateQuery::onVersionSignature(const FetchResult &r)
{
    if (signatureHolds(r, m_versionText, versionTextName()))
        readList();
}

void UpdateQuery::readList()
{
    // At this point update() holds the version and notes but no entries; the list is fetched next.
    emit versionFound();
    fetch(UpdateText::fileListPath(), &UpdateQuery::onList);
}

void UpdateQuery::onList(const FetchResult &r)
{
    const QString why =
        unreadableText(UpdateText::url(m_server, UpdateText::fileListPath()), r.error);
    // With a key, a list that cannot be read ends in a refusal. Without one the query still ends
    // as Found, with no entries and the reason in listError.
    if (!r.ok && m_update.isSigned) {
        refuse(why, ErrorCode::Failed);
        return;
    }
    if (!r.ok) {
        // Unsigned, as before: the window may still start with the list of an earlier check.
        m_update.listError = why;
        finish(Answer::Found);
        return;
    }
    m_list = r.body;
    if (m_update.isSigned) {
        fetch(UpdateText::fileListPath() + UpdateSignature::suffix(),
              &UpdateQuery::onListSignature);
        return;
    }
    acceptList();
}

// The signed message is the version text followed directly by the list, so a list signed for
// another version text does not verify.
void UpdateQuery::onListSignature(const FetchResult &r)
{
    // The list is signed together with the version text it belongs to.
    if (signatureHolds(r, m_versionText + m_list, fileListName()))
        acceptList();
}

void UpdateQuery::acceptList()
{
    m_update.entries = FileList::parse(TextCodec::decode(m_list, u"GB2312"_s));
    if (m_update.isSigned) {
        if (m_update.entries.isEmpty()) {
            refuse(UpdateInstaller::noFileListText(), ErrorCode::Invalid);
            return;
        }
        // The signed checksums are what binds the files to the signature.
        for (const FileEntry &entry : std::as_const(m_update.entries)) {
            // A SHA-256 value has 256 bits, at 4 bits per hex digit 64 characters. A single entry
            // without one refuses the whole list.
            if (entry.sha256.size() != 64) {
                refuse(missingChecksumText(entry.name), ErrorCode::Untrusted);
                return;
            }
        }
    }
    finish(Answer::Found);
}

// The entries go before finish() is called, because its signal lets receivers read update() at
// once.
void UpdateQuery::refuse(const QString &message, ErrorCode code)
{
    // Nothing of a refused update may be installed.
    m_update.entries.clear();
    finish(Result<Answer>::failure(message, code));
}

// Result and flag are set before the signal: a directly connected slot reads result() and may call
// start() again, which would be ignored while m_running is true.
void UpdateQuery::finish(const Result<Answer> &result)
{
    m_result = result;
    m_running = false;
    emit finished();
}
