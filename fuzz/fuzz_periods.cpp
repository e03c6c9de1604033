// Period texts as typed into the window or read from the draw list, and the typed draw.
// Input: lines of text (UTF-8): a period, the typed digits, the last stored period, today's date
// (yyyyMMdd).
#include "app/core/ManualEntry.h"
#include "fuzz/FuzzSupport.h"
#include "storage/Draw.h"
#include "storage/Period.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

void checkPeriod(const QString &text)
{
    const auto parsed = Period::parse(text);
    const Period form = Period::ofForm(text);
    const bool valid = parsed.ok();
    check(valid == form.isValid(), "a valid period is of the form");
    check(form.isNull() || form.text() == text, "a period of the form reads back unchanged");
    const QString shortForm = form.shortText();
    check(valid == (shortForm.size() == 9), "only a valid period has a short form");
    // The years are those the short form can tell apart, so a period survives its short form.
    if (valid) {
        const auto back = Period::parseShort(shortForm);
        check(back && back->text() == text, "a period survives its short form");
        check(form.next() > form && form.next().previous() == form,
              "stepping goes forward and back");
        if (form.number() < Period::drawsPerDay())
            check(form.nextOfDay().isValid(), "the period after a valid one is valid");
    }

    const auto fromShort = Period::parseShort(text);
    if (fromShort) {
        check(fromShort->isValid(), "a period read from a short one is valid");
        check(fromShort->shortText() == text, "a short period survives its long form");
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
        check(Period::parse(period).ok(), "a stored draw has a valid period");
        check(Draw::isDrawText(digits), "a stored draw has five digits");
        check(Period::ofForm(period).date() <= today.addDays(1),
              "a stored draw is not from the future");
    }
    return 0;
}
