// Period texts as typed into the window or read from the draw list, and the typed draw.
// Input: lines of text (UTF-8): a period, the typed digits, the last stored period.
#include "FuzzSupport.h"
#include "ManualEntry.h"
#include "Periods.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

void checkPeriod(const QString &text)
{
    const bool valid = Periods::isValidPeriod(text);
    const int number = Periods::drawNumber(text);
    const QString shortForm = Periods::shortPeriod(text);
    check(valid == (number >= 1 && number <= Periods::DrawsPerDay),
          "only a valid period has a number");
    check(valid == (shortForm.size() == 9), "only a valid period has a short form");
    // The short form drops the century; within this century it reads back as it was.
    if (valid && text.startsWith(u"20"_s)) {
        const auto back = Periods::periodFromShort(shortForm);
        check(back && *back == text, "a period of this century survives its short form");
    }
    const QString next = Periods::nextExpectedPeriod(text);
    if (valid && number < Periods::DrawsPerDay)
        check(Periods::isValidPeriod(next), "the period after a valid one is valid");

    const auto fromShort = Periods::periodFromShort(text);
    if (fromShort) {
        check(Periods::isValidPeriod(*fromShort), "a period read from a short one is valid");
        check(Periods::shortPeriod(*fromShort) == text, "a short period survives its long form");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines)
        checkPeriod(line);

    const QString period = lines.value(0);
    const QString digits = lines.value(1);
    const QString reference = lines.value(2);
    const ManualEntry::Verdict verdict = ManualEntry::check(period, digits, reference);
    if (verdict == ManualEntry::Verdict::Store || verdict == ManualEntry::Verdict::AskFirst) {
        check(Periods::isValidPeriod(period), "a stored draw has a valid period");
        check(ManualEntry::isDrawText(digits), "a stored draw has five digits");
    }
    return 0;
}
