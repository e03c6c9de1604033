#include "support/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef _WIN32
#include <windows.h>
#endif

namespace TextCodec {

#ifdef _WIN32

// Qt for Windows is built without ICU, so GBK goes through code page 936 of the system. The
// rules around it (a cut-off lead byte, a bad trail byte, characters outside the code page)
// follow what ICU does on Linux, so both give the same text.
namespace {

constexpr UINT Gbk = 936;

bool isLead(uchar c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool isTrail(uchar c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

QString wide(const char *bytes, int size, DWORD flags)
{
    const int length = MultiByteToWideChar(Gbk, flags, bytes, size, nullptr, 0);
    if (length <= 0)
        return {};
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(Gbk, flags, bytes, size, reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
}

// Byte by byte, for input the whole-buffer call refused.
QString decodeSlowly(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            text += QChar(char16_t(c));
        } else if (c == 0x80) {
            text += QChar(0x20AC);
        } else if (c == 0xFF) {
            text += QChar(0xF8F5);
        } else if (i + 1 == size) {
            break; // a lead byte without its trail byte: nothing
        } else if (!isTrail(uchar(bytes[i + 1]))) {
            text += QChar(QChar::ReplacementCharacter); // the next byte stands on its own
        } else {
            const QString pair = wide(bytes.constData() + i, 2, MB_ERR_INVALID_CHARS);
            text += pair.size() == 1 ? pair : QString(QChar(QChar::ReplacementCharacter));
            ++i;
        }
    }
    return text;
}

bool endsInLeadByte(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (isLead(uchar(bytes[i]))) {
            if (i + 1 == size)
                return true;
            ++i;
        }
    }
    return false;
}

} // namespace

QString fromGbk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    if (bytes.size() > INT_MAX)
        return decodeSlowly(bytes);
    if (!endsInLeadByte(bytes)) {
        const QString text = wide(bytes.constData(), int(bytes.size()), MB_ERR_INVALID_CHARS);
        if (!text.isEmpty())
            return text;
    }
    return decodeSlowly(bytes);
}

QByteArray toGbk(const QString &text)
{
    // Code page 936 holds nothing outside the first plane: a pair of surrogates becomes one
    // "?", a lone surrogate nothing.
    QString plane;
    plane.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            plane += u'?';
            ++i;
        } else if (!c.isSurrogate()) {
            plane += c;
        }
    }
    if (plane.isEmpty())
        return {};
    const auto *in = reinterpret_cast<const wchar_t *>(plane.utf16());
    const int size = int(plane.size());
    const int length =
        WideCharToMultiByte(Gbk, WC_NO_BEST_FIT_CHARS, in, size, nullptr, 0, "?", nullptr);
    if (length <= 0)
        return {};
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(Gbk, WC_NO_BEST_FIT_CHARS, in, size, bytes.data(), length, "?", nullptr);
    return bytes;
}

#else

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

#endif

QString decode(const QByteArray &bytes, const QString &charset)
{
    // GB2312 is a subset of GBK; decoding with GBK keeps texts that stray outside it readable.
    const QString name = charset.trimmed().toUpper();
    if (name.isEmpty() || name == u"GB2312" || name == u"GBK" || name == u"CP936")
        return fromGbk(bytes);
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        return fromGbk(bytes);
    return decoder.decode(bytes);
}

} // namespace TextCodec
