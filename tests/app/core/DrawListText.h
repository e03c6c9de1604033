#pragma once

#include <QString>
#include <QStringList>

// A draw list text, newest line first: "n<TAB>short<TAB>digits<TAB>time" joined by CR LF, from
// entries "yymmddnnn d,d,d,d,d".
inline QString listText(const QStringList &shortAndDigits)
{
    QStringList lines;
    for (const QString &entry : shortAndDigits) {
        const QStringList parts = entry.split(u' ');
        lines << QStringLiteral("%1\t%2\t%3\t2011-07-13 10:00")
                     .arg(lines.size() + 1)
                     .arg(parts[0], parts[1]);
    }
    return lines.join(QStringLiteral("\r\n"));
}
