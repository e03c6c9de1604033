#include "support/UpdateSignature.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

#ifndef QIVTESK_UPDATE_KEY
#define QIVTESK_UPDATE_KEY ""
#endif

namespace UpdateSignature {

namespace {

bool ready()
{
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

// Standard base64 of exactly `bytes` bytes, padding included, or nothing.
std::optional<QByteArray> strictBase64(const QByteArray &text, int bytes)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != bytes || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

QString suffix()
{
    return u".sig"_s;
}

std::optional<QByteArray> parseKey(const QString &base64)
{
    return strictBase64(base64.trimmed().toLatin1(), PublicKeyBytes);
}

std::optional<QByteArray> parseSignature(const QByteArray &document)
{
    QByteArray text = document;
    while (!text.isEmpty() && (text.endsWith('\r') || text.endsWith('\n') || text.endsWith(' ') ||
                               text.endsWith('\t')))
        text.chop(1);
    return strictBase64(text, SignatureBytes);
}

bool verify(const QByteArray &message, const QByteArray &document, const QByteArray &publicKey)
{
    const std::optional<QByteArray> signature = parseSignature(document);
    if (!signature || publicKey.size() != PublicKeyBytes || !ready())
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signature->constData()),
               reinterpret_cast<const unsigned char *>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

QString builtInKey()
{
    return QStringLiteral(QIVTESK_UPDATE_KEY);
}

QString badKeyText()
{
    return u"info.ini 中的升级公钥 UpdateKey 无效（应为 32 字节公钥的 base64 文本，44 个字符），"
           u"无法确认更新的来源，不检查更新。"_s;
}

Result<Trust> trustFor(const QString &iniValue)
{
    const QString text = iniValue.trimmed().isEmpty() ? builtInKey() : iniValue;
    if (text.trimmed().isEmpty())
        return Trust();
    const std::optional<QByteArray> key = parseKey(text);
    if (!key)
        return Result<Trust>::failure(badKeyText(), ErrorCode::Invalid);
    return Trust{Trust::Kind::Key, *key};
}

namespace {

Result<KeyPair> fromSeed(const QByteArray &seed)
{
    if (seed.size() != SeedBytes || !ready())
        return Result<KeyPair>::failure(u"not a secret key"_s);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char *>(seed.constData()));
    sodium_memzero(sk, sizeof sk);
    return KeyPair{seed, QByteArray(reinterpret_cast<const char *>(pk), sizeof pk)};
}

} // namespace

KeyPair makeKeyPair()
{
    QByteArray seed(SeedBytes, '\0');
    if (ready())
        randombytes_buf(seed.data(), size_t(seed.size()));
    return *fromSeed(seed);
}

Result<KeyPair> keyPairFromSecretFile(const QByteArray &contents)
{
    const std::optional<QByteArray> seed = strictBase64(contents.trimmed(), SeedBytes);
    if (!seed)
        return Result<KeyPair>::failure(
            u"not a secret key file (one line: the base64 of a 32-byte seed)"_s);
    return fromSeed(*seed);
}

QByteArray sign(const QByteArray &message, const KeyPair &key)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    unsigned char signature[crypto_sign_BYTES];
    if (!ready() || key.seed.size() != SeedBytes)
        return {};
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char *>(key.seed.constData()));
    crypto_sign_detached(signature, nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<unsigned long long>(message.size()), sk);
    sodium_memzero(sk, sizeof sk);
    return QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64() +
           '\n';
}

} // namespace UpdateSignature
