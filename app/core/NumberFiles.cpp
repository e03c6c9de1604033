/*
 * Joins the stored number files to the texts and columns that show them. Showing a file and
 * preparing a typed one both format the text into two-character units and count those. A range
 * request is checked against the stored numbers before any column is built. Adding is split in
 * three: prepare checks and normalises the text, confirmText words the question, and add stores
 * the text it is given without checking it again.
 */
#include "app/core/NumberFiles.h"

#include "app/core/CodeIndex.h"
#include "app/core/GridBuilder.h"
#include "app/core/NumClass.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace NumberFiles {

Result<Display> display(const Database &db, qint64 fileId, PositionPair pair)
{
    const auto file = db.oneFile(fileId);
    // Two different failures: the query itself failed, or it succeeded and found no such file.
    if (!file)
        return Result<Display>::failure(file);
    if (!file->has_value())
        return Result<Display>::failure(u"第 %1 组号码文件不存在"_s.arg(fileId),
                                        ErrorCode::NotFound);
    const NumClass numbers;
    Display d;
    d.codes = numbers.Format_KongGe((*file)->haoma, 2);
    // Counting trims its argument, so it gets a copy and d.codes keeps the blank after its last
    // unit.
    QString counted = d.codes;
    d.name = u"第 "_s + QString::number(fileId) + u" 组"_s;
    d.count = countCaption(pair, numbers.Display_zhushu(counted));
    return d;
}

QString countCaption(PositionPair pair, int count)
{
    // 所列: the codes as the file lists them, repeats included; the 注数 of the figures counts
    // each code once.
    if (pair == PositionPair{1, 2})
        return u"前二 所列 %1 注"_s.arg(count);
    if (pair == PositionPair{4, 5})
        return u"后二 所列 %1 注"_s.arg(count);
    // The count is not used for other pairs; their caption is fixed.
    return u"其他形式 56 注"_s;
}

QString rangeCaption(PositionPair pair)
{
    if (pair == PositionPair{1, 2})
        return u"前二 56 注"_s;
    if (pair == PositionPair{4, 5})
        return u"后二 56 注"_s;
    return u"其他形式 56 注"_s;
}

QString tooFewFilesMessage()
{
    return u"二码文件数量不足，请重新指定文件个数！"_s;
}

Result<std::vector<OmissionColumn>> rangeColumns(const Database &db, const DrawRows &draws,
                                                 const FileRangeRequest &range)
{
    // No columns are passed as built here, so none are reused.
    return rangeColumns(db, twoCodes(draws, range.pair), range);
}

Result<std::vector<OmissionColumn>> rangeColumns(const Database &db,
                                                 const std::vector<quint8> &codes,
                                                 const FileRangeRequest &range,
                                                 const std::vector<OmissionColumn> &built)
{
    using R = Result<std::vector<OmissionColumn>>;
    // Checked before the database is asked. It also lets the bounds check below test one end each:
    // with low at most high, low >= 1 and high <= largest place the whole range.
    if (range.high < range.low)
        return R::failure(u"结束文件号不能小于起始文件号，请重新指定！"_s, ErrorCode::Invalid);
    // The range must lie within the stored numbers; files copied from an old installation may
    // leave gaps inside it, which are no reason to refuse.
    const auto largest = db.maxFileId();
    if (!largest)
        return R::failure(largest);
    if (range.low < 1 || range.high > *largest)
        return R::failure(tooFewFilesMessage(), ErrorCode::OutOfRange);
    auto columns = GridBuilder::fileColumns(db, codes, range, built);
    // A range lying wholly in a gap passes the bounds check yet gives no column. A failed build
    // skips this test and is returned with its own error.
    if (columns && columns->empty())
        return R::failure(tooFewFilesMessage(), ErrorCode::OutOfRange);
    return columns;
}

Result<CustomFile> prepare(const QString &typed)
{
    const auto bad = [] {
        return Result<CustomFile>::failure(badTextMessage(), ErrorCode::Invalid);
    };
    if (typed.size() <= 1)
        return bad();
    const NumClass numbers;
    CustomFile f;
    f.stored = numbers.Format_KongGe(typed, 2);
    // Counting also trims f.stored, so the stored form has no blank at its end: "12,34 5" is kept
    // as "12 34 5" with count 3. The count takes in units that are not codes, here the "5".
    f.count = numbers.Display_zhushu(f.stored);
    // Units need not all be codes, but a text without a single two-digit code is no file.
    const QStringList units = f.stored.split(u' ', Qt::SkipEmptyParts);
    // Compares with ASCII digits, since QChar::isDigit would also accept the digits of other
    // scripts.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // One good unit is enough: "12 34 5" passes through its "12", while "ab" is refused.
    const bool anyCode = std::any_of(units.begin(), units.end(), [&](const QString &unit) {
        return unit.size() == 2 && digit(unit[0]) && digit(unit[1]);
    });
    if (!anyCode)
        return bad();
    return f;
}

QString badTextMessage()
{
    return u"输入的号码内容有误，请检查！"_s;
}

QString confirmText(int count)
{
    const QString twoBreaks = u"\r\n\r\n"_s;
    return u"确定添加该号码文件么？"_s + twoBreaks + u"号码内容信息如下："_s + twoBreaks +
           u"号码格式: 二码"_s + twoBreaks + u"号码注数："_s + QString::number(count);
}

Result<int> add(const Database &db, const QString &stored)
{
    const auto max = db.maxFileId();
    if (!max)
        return Result<int>::failure(max);
    // Ids continue after the largest one, so a gap left among lower numbers is not filled.
    const int id = *max + 1;
    if (Status s = db.addFile(id, stored); !s)
        return Result<int>::failure(s);
    return id;
}

} // namespace NumberFiles
