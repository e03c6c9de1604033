#pragma once

#include <QString>

// A row of table db: the period text and the draw text (the five digits, position 1 first).
struct Draw
{
    qint64 id = 0;
    QString period;
    QString digits;

    bool operator==(const Draw &other) const = default;
};

// A row of table dd: the file number and its stored number text.
struct NumberFile
{
    int id = 0;
    QString haoma;

    bool operator==(const NumberFile &other) const = default;
};
