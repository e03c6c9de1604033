#include "NumberFiles.h"

#include "GridBuilder.h"
#include "NumClass.h"

using namespace Qt::StringLiterals;

namespace NumberFiles {

std::optional<Display> display(const Database &db, const QString &header, const QString &pairText)
{
    bool ok = false;
    const qint64 id = header.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const auto file = db.oneFile(id);
    if (!file || !file->has_value())
        return std::nullopt;
    const NumClass numbers;
    Display d;
    d.codes = numbers.Format_KongGe((*file)->haoma, 2);
    QString counted = d.codes;
    d.name = u"第 "_s + header + u" 组"_s;
    d.count = countCaption(pairText, numbers.Display_zhushu(counted));
    return d;
}

QString countCaption(const QString &pairText, int count)
{
    if (pairText == u"1,2")
        return u"前二 %1 注"_s.arg(count);
    if (pairText == u"4,5")
        return u"后二 %1 注"_s.arg(count);
    return u"其他形式 56 注"_s;
}

QString rangeCaption(const QString &pairText)
{
    return countCaption(pairText, 56);
}

QString tooFewFilesMessage()
{
    return u"二码文件数量不足，请重新指定文件个数！"_s;
}

Result<std::vector<OmissionColumn>> rangeColumns(const Database &db, const DrawRows &draws,
                                                 const QString &lowText, const QString &highText,
                                                 const QString &pairText)
{
    using R = Result<std::vector<OmissionColumn>>;
    const auto range = GridBuilder::fileRangeRequest(lowText, highText, pairText);
    if (!range)
        return R::failure(range.error());
    if (range->high < range->low)
        return R::failure(u"结束文件号不能小于起始文件号，请重新指定！"_s);
    const auto files = db.fileRange(range->low, range->high);
    if (!files)
        return R::failure(files.error());
    if (files->size() < range->high - range->low + 1)
        return R::failure(tooFewFilesMessage());
    return GridBuilder::fileColumns(draws, *files, range->pair);
}

std::optional<CustomFile> prepare(const QString &typed)
{
    if (typed.size() <= 1)
        return std::nullopt;
    const NumClass numbers;
    CustomFile f;
    f.stored = numbers.Format_KongGe(typed, 2);
    f.count = numbers.Display_zhushu(f.stored);
    if (f.count == 0)
        return std::nullopt;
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
        return Result<int>::failure(max.error());
    const int id = *max + 1;
    if (Status s = db.addFile(id, stored); !s)
        return Result<int>::failure(s.error());
    return id;
}

} // namespace NumberFiles
