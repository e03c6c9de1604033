/*
 * Checks the parsing of Ed25519 keys and signatures, signing and verifying, and the choice of
 * which key updates are checked against. A published test vector ties the results to the standard,
 * while freshly made key pairs show that a signature fits one text and one key only. The tables of
 * malformed input matter most: parsing is strict, so damaged text is refused and not repaired.
 */
#include "support/UpdateSignature.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first test vector of RFC 8032 (Ed25519, empty message): a signature made elsewhere.
const QByteArray RfcSeed =
    QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
// The public half of RfcSeed, which signsAsTheStandardDoes derives again; elsewhere it serves as
// the sample of a well-formed key.
const QByteArray RfcPublic =
    QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
// 64 bytes over the empty message, which is why the tests that use it verify or sign an empty
// QByteArray.
const QByteArray RfcSignature = QByteArray::fromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b4"
    "6bd25bf5f0595bbe24655141438e7a100b");

} // namespace

class TestUpdateSignature : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void signatureDocuments_data();
    void signatureDocuments();
    void verifiesOnlyTheSignedBytes();
    void signsAsTheStandardDoes();
    void secretKeyFiles_data();
    void secretKeyFiles();
    void trust_data();
    void trust();
};

// A 32-byte key is 44 base64 characters, the last of them "=". Blanks around it are accepted, but
// nothing else may differ.
void TestUpdateSignature::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    const QString key = QString::fromLatin1(RfcPublic.toBase64());
    QTest::newRow("standard base64 of 32 bytes") << key << true;
    QTest::newRow("blanks around") << u"  "_s + key + u"\r\n"_s << true;
    QTest::newRow("padding missing") << key.chopped(1) << false;
    QTest::newRow("one character more") << u"A"_s + key << false;
    // This key's base64 contains a "/", which the URL alphabet writes as "_"; the length stays 44,
    // so only the alphabet can give it away.
    QTest::newRow("URL alphabet") << QString::fromLatin1(
                                         RfcPublic.toBase64(QByteArray::Base64UrlEncoding))
                                  << false;
    // 31, 32 and 33 bytes all encode to 44 characters, so the length of the text proves nothing
    // and the decoded size has to be checked.
    QTest::newRow("33 bytes") << QString::fromLatin1((RfcPublic + 'x').toBase64()) << false;
    QTest::newRow("31 bytes") << QString::fromLatin1(RfcPublic.left(31).toBase64()) << false;
    // Hexadecimal digits all belong to the base64 alphabet, and 64 of them decode without error,
    // but to 48 bytes.
    QTest::newRow("hexadecimal") << QString::fromLatin1(RfcPublic.toHex()) << false;
    // QByteArray::fromBase64 skips foreign characters by default, so a lenient decoder would
    // accept this key.
    QTest::newRow("blank inside") << key.left(20) + u' ' + key.mid(20) << false;
    QTest::newRow("empty") << QString() << false;
}

void TestUpdateSignature::keys()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<QByteArray> key = UpdateSignature::parseKey(text);
    QCOMPARE(key.has_value(), valid);
    if (valid)
        QCOMPARE(*key, RfcPublic);
}

// A signature document is one line of 88 base64 characters for 64 bytes. Blanks and line breaks
// may follow it, but nothing may come before it and no other text after it.
void TestUpdateSignature::signatureDocuments_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("valid");
    const QByteArray line = RfcSignature.toBase64();
    QTest::newRow("one line") << line << true;
    QTest::newRow("CR LF after it") << line + "\r\n" << true;
    QTest::newRow("blanks and line breaks after it") << line + " \t\r\n\n  " << true;
    QTest::newRow("blank before it") << " " + line << false;
    QTest::newRow("a second line") << line + "\r\n" + line + "\r\n" << false;
    QTest::newRow("text after it") << line + " signed" << false;
    QTest::newRow("63 bytes") << RfcSignature.left(63).toBase64() << false;
    QTest::newRow("65 bytes") << (RfcSignature + 'x').toBase64() << false;
    QTest::newRow("padding missing") << line.chopped(2) << false;
    QTest::newRow("hexadecimal") << RfcSignature.toHex() << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("an error page") << QByteArray("<html>404</html>") << false;
}

void TestUpdateSignature::signatureDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, valid);
    const std::optional<QByteArray> signature = UpdateSignature::parseSignature(document);
    QCOMPARE(signature.has_value(), valid);
    if (valid)
        QCOMPARE(*signature, RfcSignature);
    // verify takes the whole document and not the parsed signature, so a malformed one must give
    // false here as well.
    QCOMPARE(UpdateSignature::verify(QByteArray(), document, RfcPublic), valid);
}

void TestUpdateSignature::verifiesOnlyTheSignedBytes()
{
    const UpdateSignature::KeyPair key = UpdateSignature::makeKeyPair();
    const UpdateSignature::KeyPair other = UpdateSignature::makeKeyPair();
    QCOMPARE(key.publicKey.size(), 32);
    QVERIFY(key.publicKey != other.publicKey);
    const QByteArray text = "jlo_7dmv-1.0.0.1\r\nnotes\r\njlo_7dmv-1.0.0.0\r\n";
    const QByteArray sig = UpdateSignature::sign(text, key);
    QVERIFY(sig.endsWith('\n'));
    // 88 base64 characters and the line feed.
    QCOMPARE(sig.size(), 89);
    QVERIFY(UpdateSignature::verify(text, sig, key.publicKey));
    QVERIFY(!UpdateSignature::verify(text, sig, other.publicKey));
    QVERIFY(!UpdateSignature::verify(text, UpdateSignature::sign(text, other), key.publicKey));
    QVERIFY(!UpdateSignature::verify(text + " ", sig, key.publicKey));
    // Flips the lowest bit of each byte in turn, line breaks included, so no byte of the text may
    // be left out or normalized before verifying. The index is printed to show which byte went
    // unnoticed.
    for (int i = 0; i < text.size(); ++i) {
        QByteArray changed = text;
        changed[i] = char(changed[i] ^ 1);
        QVERIFY2(!UpdateSignature::verify(changed, sig, key.publicKey),
                 qPrintable(QString::number(i)));
    }
    // An empty key verifies nothing; it does not mean that the check is skipped.
    QVERIFY(!UpdateSignature::verify(text, sig, QByteArray()));
}

void TestUpdateSignature::signsAsTheStandardDoes()
{
    const auto key = UpdateSignature::keyPairFromSecretFile(RfcSeed.toBase64() + "\n");
    QVERIFY(key);
    QCOMPARE(key->publicKey, RfcPublic);
    // Ed25519 signatures are deterministic, so the result can be compared byte for byte with the
    // published one.
    QCOMPARE(UpdateSignature::sign(QByteArray(), *key), RfcSignature.toBase64() + "\n");
}

void TestUpdateSignature::secretKeyFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("valid");
    QTest::newRow("seed and line break") << RfcSeed.toBase64() + "\r\n" << true;
    // Any 32 bytes can serve as a seed, so only the form and the decoded length are judged.
    QTest::newRow("a public key's length, other bytes") << RfcPublic.toBase64() << true;
    // The seed followed by its public key, a common 64-byte form of secret key, is refused: the
    // file holds the seed alone.
    QTest::newRow("64-byte secret key") << (RfcSeed + RfcPublic).toBase64() << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("hexadecimal") << RfcSeed.toHex() << false;
}

void TestUpdateSignature::secretKeyFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, valid);
    QCOMPARE(bool(UpdateSignature::keyPairFromSecretFile(contents)), valid);
}

void TestUpdateSignature::trust_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QByteArray>("key"); // empty: updates are taken unsigned
    QTest::addColumn<bool>("bad");
    QTest::newRow("no key") << QString() << QByteArray() << false;
    QTest::newRow("only blanks") << u"  "_s << QByteArray() << false;
    QTest::newRow("a key") << QString::fromLatin1(RfcPublic.toBase64()) << RfcPublic << false;
    // 40 of the 44 characters are still well-formed base64, for 30 bytes, and "none" in the next
    // row decodes to 3 bytes; both fail by their size.
    QTest::newRow("a key cut short")
        << QString::fromLatin1(RfcPublic.toBase64()).left(40) << QByteArray() << true;
    QTest::newRow("a word") << u"none"_s << QByteArray() << true;
    QTest::newRow("a 64-byte key")
        << QString::fromLatin1((RfcSeed + RfcPublic).toBase64()) << QByteArray() << true;
}

void TestUpdateSignature::trust()
{
    QFETCH(QString, ini);
    QFETCH(QByteArray, key);
    QFETCH(bool, bad);
    // The expected results hold only when the build carries no key of its own, so the rows are
    // skipped otherwise.
    if (!UpdateSignature::builtInKey().isEmpty())
        QSKIP("built with QIVTESK_UPDATE_KEY");
    const Result<UpdateSignature::Trust> trust = UpdateSignature::trustFor(ini);
    // A bad key is an error the user reads, never the same as no key.
    QCOMPARE(trust.ok(), !bad);
    if (bad) {
        QCOMPARE(trust.errorCode(), ErrorCode::Invalid);
        QCOMPARE(
            trust.error(),
            u"info.ini 中的升级公钥 UpdateKey 无效（应为 32 字节公钥的 base64 文本，44 个字符），"
            u"无法确认更新的来源，不检查更新。"_s);
        return;
    }
    // Blank text counts as no key: Kind::None with an empty publicKey.
    QCOMPARE(trust->kind, key.isEmpty() ? UpdateSignature::Trust::Kind::None
                                        : UpdateSignature::Trust::Kind::Key);
    QCOMPARE(trust->publicKey, key);
}

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_updatesignature.moc"
