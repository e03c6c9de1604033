// Icon files (qv2.ico): the directory and the pictures in it.
// Input: the file's bytes; the same bytes are also decoded as one entry's picture.
#include "fuzz/FuzzSupport.h"
#include "support/gui/ClsIcon.h"
#include "support/gui/IconImage.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ClsIcon icon;
    if (icon.LoadFromData(bytes)) {
        check(icon.Count() > 0, "a loaded icon has an entry");
        for (int i = 0; i < icon.Count(); ++i) {
            check(icon.Data(i).size() == icon.Length(i), "an entry's data lie in the file");
            icon.Width(i);
            icon.Height(i);
            icon.ColorCount(i);
            icon.bitCount(i);
        }
        // The window shows the eighth picture; decoding each of thousands of entries only
        // repeats the same work.
        for (int i = 0; i < qMin(icon.Count(), 8); ++i)
            icon.image(i);
    } else {
        check(icon.Count() == 0, "a refused icon holds nothing");
    }
    IconImage::fromEntry(bytes);
    return 0;
}
