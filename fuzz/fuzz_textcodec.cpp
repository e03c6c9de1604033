// Text decoding of everything fetched or read from the installation.
// Input: a character set name, a line break, then the bytes.
#include "fuzz/FuzzSupport.h"
#include "support/TextCodec.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::Input in = FuzzSupport::split(data, size);
    TextCodec::decode(in.body, QString::fromLatin1(in.head));

    // Settings lines are decoded, edited and encoded again: a decoded text must survive that.
    const QString text = TextCodec::fromGbk(in.body);
    if (!text.contains(QChar::ReplacementCharacter))
        check(TextCodec::fromGbk(TextCodec::toGbk(text)) == text, "decoded GBK encodes back");
    return 0;
}
