#include "ReportCommand.h"

#include "Database.h"
#include "GridBuilder.h"
#include "GridInputs.h"
#include "GridReport.h"

using namespace Qt::StringLiterals;

CommandLine CommandLine::parse(const QStringList &arguments, const QString &defaultHome)
{
    CommandLine c;
    c.home = defaultHome;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        auto value = [&](QString *into) {
            if (i + 1 >= arguments.size()) {
                c.error = u"选项 %1 缺少参数。"_s.arg(arg);
                return;
            }
            *into = arguments[++i];
        };
        QString v;
        if (arg == u"--home") {
            value(&c.home);
        } else if (arg == u"--report") {
            c.report = true;
        } else if (arg == u"--fetch") {
            c.fetch = true;
        } else if (arg == u"--draws") {
            value(&c.draws);
        } else if (arg == u"--pair") {
            value(&v);
            c.pair = v;
        } else if (arg == u"--range") {
            value(&v);
            c.range = v;
        } else if (arg == u"--import-mdb") {
            value(&v);
            c.importMdb = v;
        } else {
            c.error = u"无法识别的选项：%1"_s.arg(arg);
        }
        if (!c.error.isEmpty())
            break;
    }
    if (c.error.isEmpty() && c.fetch && c.report)
        c.error = u"选项 --fetch 与 --report 不能同时使用。"_s;
    if (c.error.isEmpty() && c.importMdb && (c.report || c.fetch))
        c.error = u"选项 --import-mdb 不能与 %1 同时使用。"_s.arg(c.report ? u"--report"_s
                                                                           : u"--fetch"_s);
    return c;
}

namespace {

// The command line's --range and --pair as a typed range; without --range, every file up to the
// largest number (files copied from an old installation may have gaps).
Result<FileRangeRequest> reportRange(const CommandLine &options, const Database &db)
{
    using R = Result<FileRangeRequest>;
    auto range = R::failure(QString());
    if (options.range) {
        const qsizetype dash = options.range->indexOf(u'-', 1);
        if (dash < 0)
            return R::failure(u"范围“%1”无效，应写作 起始-结束，例如 11-20。"_s.arg(*options.range),
                              ErrorCode::Invalid);
        range = FileRangeRequest::parse(options.range->left(dash), options.range->mid(dash + 1),
                                        PositionPair());
    } else {
        const auto largest = db.maxFileId();
        if (!largest)
            return R::failure(largest);
        range = FileRangeRequest{1, *largest, PositionPair()};
    }
    const auto pair = GridInputs::positionPair(options.pair.value_or(u"4,5"_s));
    if (!range || !pair)
        return range ? R::failure(pair) : range;
    range->pair = *pair;
    return range;
}

Result<OmissionGrid> reportGrid(const CommandLine &options, const Database &db)
{
    using R = Result<OmissionGrid>;
    if (!options.pair && !options.range) {
        const auto count = DrawCount::parse(options.draws);
        return count ? GridBuilder::fullBuild(db, *count) : R::failure(count);
    }
    const auto range = reportRange(options, db);
    if (!range)
        return R::failure(range);
    const auto count = DrawCount::parse(options.draws);
    return count ? GridBuilder::rebuild(db, *count, *range) : R::failure(count);
}

} // namespace

int runReport(const CommandLine &options, QString *out, QString *error)
{
    const Database db(options.home);
    if (Status s = db.ensure(); !s) {
        *error = s.error();
        return 2;
    }
    const auto grid = reportGrid(options, db);
    if (!grid) {
        *error = grid.error();
        return 2;
    }
    if (grid->files.empty()) {
        *error =
            options.range
                ? u"第 %1 到 %2 组之间没有号码文件。"_s.arg(grid->range.low).arg(grid->range.high)
                : u"数据库中没有号码文件。"_s;
        return 2;
    }
    *out = gridReport(*grid);
    return 0;
}
