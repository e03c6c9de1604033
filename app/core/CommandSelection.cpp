/*
 * Turns the range, pair and draw count texts into a checked selection, stopping at the first bad
 * one, and fetches the number files it covers.
 */
#include "app/core/CommandSelection.h"

#include "app/core/GridInputs.h"

using namespace Qt::StringLiterals;

Result<CommandSelection> CommandSelection::parse(const Texts &texts)
{
    using R = Result<CommandSelection>;
    CommandSelection s;
    if (texts.range) {
        const QString &range = *texts.range;
        // The search starts at index 1, so a leading minus is not taken for the separator: 11-20
        // splits into 11 and 20, -5-10 into -5 and 10.
        const qsizetype dash = range.indexOf(u'-', 1);
        if (dash < 0)
            return R::failure(u"范围“%1”无效，应写作 起始-结束，例如 11-20。"_s.arg(range),
                              ErrorCode::Invalid);
        const auto typed = FileRangeRequest::parse(range.left(dash), range.mid(dash + 1), {});
        if (!typed)
            return R::failure(typed);
        s.range = std::pair(typed->low, typed->high);
    }
    if (texts.pair) {
        const auto pair = GridInputs::positionPair(*texts.pair);
        if (!pair)
            return R::failure(pair);
        s.pair = *pair;
    }
    const auto count = DrawCount::parse(texts.draws.value_or(u"120"_s));
    if (!count)
        return R::failure(count);
    s.draws = count->value;
    return s;
}

Result<QList<NumberFile>> CommandSelection::files(const Database &db) const
{
    auto files = range ? db.fileRange(range->first, range->second) : db.allFiles();
    // An empty list becomes an error here; a failure of the database itself passes through
    // unchanged below.
    if (files && files->isEmpty()) {
        return Result<QList<NumberFile>>::failure(
            range ? u"第 %1 到 %2 组之间没有号码文件。"_s.arg(range->first).arg(range->second)
                  : u"数据库中没有号码文件。"_s);
    }
    return files;
}
