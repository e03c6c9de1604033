// Number texts: a file typed or pasted into the dialog, a stored file's text, and the refresh
// interval typed into the window or read from xdt.txt.
// Input: the text (UTF-8).
#include "app/core/NumClass.h"
#include "app/core/NumberFiles.h"
#include "app/core/RefreshInterval.h"
#include "fuzz/FuzzSupport.h"

using FuzzSupport::check;

namespace {

void checkUnits(const QString &text, qint16 length)
{
    const NumClass numbers;
    QString units = numbers.Format_KongGe(text, length);
    const qsizetype unit = length < 1 ? 1 : length;
    QString kept = text;
    kept.removeIf([](QChar c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u',' || c == u'.' ||
               c == u';';
    });
    const qsizetype expected = (kept.size() + unit - 1) / unit;
    check(units.size() == kept.size() + expected, "every unit is followed by one blank");
    check(numbers.Display_zhushu(units) == expected, "the count is the number of units");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkUnits(text, 2);
    checkUnits(text, 1);
    checkUnits(text, 0);
    checkUnits(text, 5);

    const auto file = NumberFiles::prepare(text);
    if (file)
        check(file->count > 0 && !file->stored.isEmpty(), "a prepared file holds codes");

    const QString interval = RefreshInterval::inForce(text);
    check(RefreshInterval::check(interval).ok() ||
              interval == QString::number(RefreshInterval::DefaultSeconds),
          "the interval in force is accepted or the default");
    return 0;
}
