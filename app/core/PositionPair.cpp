/*
 * Converts a pair of digit positions to and from "p1,p2" text; blanks around either number are
 * accepted.
 */
#include "app/core/PositionPair.h"

#include <QStringList>

std::optional<PositionPair> PositionPair::parse(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool ok1 = false;
    bool ok2 = false;
    const int p1 = parts[0].trimmed().toInt(&ok1);
    const int p2 = parts[1].trimmed().toInt(&ok2);
    // The two may be equal: "4,4" passes, "0,5" and "4,6" do not.
    if (!ok1 || !ok2 || p1 < 1 || p1 > 5 || p2 < 1 || p2 > 5)
        return std::nullopt;
    return PositionPair{p1, p2};
}

QString PositionPair::text() const
{
    return QString::number(first) + u',' + QString::number(second);
}
