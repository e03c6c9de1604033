#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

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
