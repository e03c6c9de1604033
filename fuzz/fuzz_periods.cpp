// Period texts as typed into the window or read from the draw list, and the typed draw.
// Input: lines of text (UTF-8): a period, the typed digits, the last stored period, today's date
// (yyyyMMdd).
#include "Draw.h"
#include "FuzzSupport.h"
#include "ManualEntry.h"
#include "Periods.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

void checkPeriod(const QString &text)
{
    const bool valid = Periods::isValidPeriod(text);
    const int number = Periods::drawNumber(text);
    const QString shortForm = Periods::shortPeriod(text);
    check(valid == (number >= 1 && number <= Periods::drawsPerDay()),
          "only a valid period has a number");
    check(valid == (shortForm.size() == 9), "only a valid period has a short form");
    check(valid == Periods::drawDate(text).isValid(), "only a valid period has a date");
    // The years are those the short form can tell apart, so a period survives its short form.
    if (valid) {
        const auto back = Periods::periodFromShort(shortForm);
        check(back && *back == text, "a period survives its short form");
    }
    const QString next = Periods::nextExpectedPeriod(text);
    if (valid && number < Periods::drawsPerDay())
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
    QDate today = QDate::fromString(lines.value(3).trimmed(), u"yyyyMMdd"_s);
    if (!today.isValid())
        today = QDate(2011, 7, 13);
    if (ManualEntry::check(period, digits, reference, today)) {
        check(Periods::isValidPeriod(period), "a stored draw has a valid period");
        check(Draw::isDrawText(digits), "a stored draw has five digits");
        check(Periods::drawDate(period) <= today.addDays(1),
              "a stored draw is not from the future");
    }
    return 0;
}
