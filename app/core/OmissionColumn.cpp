#include "OmissionColumn.h"

CodeSet CodeSet::fromText(QStringView text)
{
    CodeSet set;
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; };
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const int a = digit(text[i]);
        const int b = digit(text[i + 1]);
        if (a >= 0 && b >= 0)
            set.m_bits.set(size_t(a * 10 + b));
    }
    return set;
}

std::vector<qint16> twoCodes(const QList<Draw> &draws, PositionPair pair)
{
    std::vector<qint16> codes;
    codes.reserve(size_t(draws.size()));
    for (const Draw &d : draws) {
        const qsizetype i = pair.first - 1;
        const qsizetype j = pair.second - 1;
        if (i >= d.digits.size() || j >= d.digits.size() || !d.digits[i].isDigit() ||
            !d.digits[j].isDigit() || d.digits[i].unicode() > u'9' ||
            d.digits[j].unicode() > u'9') {
            codes.push_back(-1);
            continue;
        }
        codes.push_back(
            qint16((d.digits[i].unicode() - u'0') * 10 + (d.digits[j].unicode() - u'0')));
    }
    return codes;
}

OmissionColumn OmissionColumn::compute(const std::vector<qint16> &codes, const CodeSet &file)
{
    OmissionColumn column;
    column.cells.reserve(codes.size());
    qint32 running = 0;
    for (qint16 code : codes) {
        if (file.contains(code)) {
            column.largest = std::max(column.largest, running);
            running = 0;
            column.cells.push_back(0);
        } else {
            ++running;
            column.largest = std::max(column.largest, running);
            column.cells.push_back(running);
        }
    }
    return column;
}
