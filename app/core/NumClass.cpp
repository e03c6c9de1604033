/*
 * Normalises number text in two steps: formatting strips separators and cuts units, then counting
 * trims the list and derives the number of units from the blanks between them.
 */
#include "app/core/NumClass.h"

QString NumClass::Format_KongGe(QString sa, qint16 Length) const
{
    const qsizetype unit = Length < 1 ? 1 : Length;
    sa.removeIf([](QChar c) {
        switch (c.unicode()) {
        case 9:
        case 10:
        case 13:
        case 32:
        case ',':
        case '.':
        case ';':
            return true;
        default:
            return false;
        }
    });
    QString result;
    result.reserve(sa.size() + sa.size() / unit + 1);
    // The last unit may be shorter: "12,34 5" at Length 2 becomes "12 34 5 ".
    for (qsizetype p = 0; p < sa.size(); p += unit) {
        result += QStringView(sa).mid(p, unit);
        result += u' ';
    }
    return result;
}

qint32 NumClass::Display_zhushu(QString &str) const
{
    if (str.isEmpty())
        return 0;
    qsizetype begin = 0;
    qsizetype end = str.size();
    while (begin < end && str[begin] == u' ')
        ++begin;
    while (end > begin && str[end - 1] == u' ')
        --end;
    // The caller's string is trimmed in place. Counting relies on single blanks between entries:
    // "12 34 5" has two, so 3.
    str = str.mid(begin, end - begin);
    if (str.isEmpty())
        return 0;
    return 1 + qint32(str.count(u' '));
}
