// The version text of the update server, as the update check and Rellix read it.
// Input: the installed version, a line break, then the text's bytes (GBK).
#include "fuzz/FuzzSupport.h"
#include "support/TextCodec.h"
#include "support/UpdateText.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::Input in = FuzzSupport::split(data, size);
    const QString installed = QString::fromUtf8(in.head);
    const QString text = TextCodec::fromGbk(in.body);

    const qsizetype marker = UpdateText::markerPosition(text, installed);
    check(marker >= 0 && marker <= text.size(), "the marker lies within the text");
    const auto offer = UpdateText::newerVersion(text, installed);
    if (offer) {
        check(offer->newVersion.size() <= 7, "a version has at most seven characters");
        check(text.startsWith(offer->notes), "the notes are the text before the marker");
        check(offer->notes.size() < text.size(), "the installed marker follows the notes");
    }
    return 0;
}
