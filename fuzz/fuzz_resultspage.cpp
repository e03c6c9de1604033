// The results page, as the polling step and the page import read it and as its text is shown.
// Input: a period (the one looked up, also taken as the last stored one), a line break, then the
// page's bytes (GBK).
#include "app/core/PageText.h"
#include "app/core/ResultsPage.h"
#include "fuzz/FuzzSupport.h"
#include "storage/Period.h"
#include "support/TextCodec.h"

using FuzzSupport::check;

namespace {

void checkImport(const QString &page, const QString &lastStored)
{
    const ResultsPage::Import found = ResultsPage::importNext(page, lastStored);
    if (found.status != ResultsPage::ImportStatus::Found)
        return;
    check(Draw::isDrawText(found.draw.digits), "an imported draw has five digits");
    check(found.draw.period == Period::ofForm(lastStored).nextOfDay().text(),
          "the imported draw follows the last stored one");
    check(Period::parse(found.draw.period).ok(), "an imported draw has a valid period");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::Input in = FuzzSupport::split(data, size);
    const QString period = QString::fromUtf8(in.head);
    const QString page = TextCodec::fromGbk(in.body);

    const auto before = ResultsPage::drawBefore(page, Period::ofForm(period));
    if (before && before->has_value())
        check(Draw::isDrawText((*before)->digits), "a draw before its period has five digits");
    else if (!before)
        check(!before.error().isEmpty(), "a refused page says why");

    const QString body = ResultsPage::bodyOf(page);
    check(body.size() <= page.size(), "the body is part of the page");
    checkImport(body, period);
    checkImport(page, period);

    for (const qsizetype maxChars : {qsizetype(0), qsizetype(1), qsizetype(200), page.size()}) {
        const QString shown = PageText::of(page, maxChars);
        check(shown.size() <= maxChars, "the shown text keeps to its bound");
    }
    return 0;
}
