#pragma once

#include <QString>
#include <QStringView>

// A row of table db: the period text and the draw text (the five digits, position 1 first).
struct Draw
{
    qint64 id = 0;
    QString period;
    QString digits;

    // Exactly five digits 0 to 9: a draw text.
    static bool isDrawText(QStringView text)
    {
        if (text.size() != 5)
            return false;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    }

    bool operator==(const Draw &other) const = default;
};

// A row of table dd: the file number and its stored number text.
struct NumberFile
{
    int id = 0;
    QString haoma;

    bool operator==(const NumberFile &other) const = default;
};
