#pragma once

#include "support/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Ed25519 signatures of the update server's documents. A publisher's public key is the standard
// base64 of its 32 bytes; beside a document the server publishes "<document>.sig", one line: the
// standard base64 of the 64-byte signature. The version text's signature covers its bytes as
// served; the file list's covers the version text's bytes followed by the list's bytes, so a list
// cannot be served with another version than the one it was signed for.
namespace UpdateSignature {

constexpr int PublicKeyBytes = 32;
constexpr int SignatureBytes = 64;
constexpr int SeedBytes = 32;

QString suffix(); // ".sig"

// The 32 key bytes of a standard base64 text (blanks around it ignored); nothing for anything
// else.
std::optional<QByteArray> parseKey(const QString &base64);
// The 64 signature bytes of a .sig document: exactly one standard base64 signature, trailing CR,
// LF and blanks ignored; nothing for anything else ("not signed").
std::optional<QByteArray> parseSignature(const QByteArray &document);
// Whether `document` (a .sig as served) is a valid signature of `message` by `publicKey`.
bool verify(const QByteArray &message, const QByteArray &document, const QByteArray &publicKey);

// The key updates must be signed with: UpdateKey of info.ini when it is set, else the key built
// in at build time (the CMake option QIVTESK_UPDATE_KEY), else none. A key that is set but is
// none fails with ErrorCode::Invalid (badKeyText): never the same as no key.
struct Trust
{
    enum class Kind { None, Key };
    Kind kind = Kind::None;
    QByteArray publicKey; // Kind::Key
};
Result<Trust> trustFor(const QString &iniValue);
QString builtInKey();
QString badKeyText();

// Publishing. A secret key file holds the standard base64 of the key's 32-byte seed, one line.
struct KeyPair
{
    QByteArray seed;
    QByteArray publicKey;
};
KeyPair makeKeyPair();
Result<KeyPair> keyPairFromSecretFile(const QByteArray &contents);
// The .sig document of `message`: its base64 signature and a line break.
QByteArray sign(const QByteArray &message, const KeyPair &key);

} // namespace UpdateSignature
