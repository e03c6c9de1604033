#pragma once

#include <QString>

// Number-text operations: bring any list of codes to blank-separated units and count them.
class NumClass
{
public:
    // Removes tab, LF, CR, blank, ",", "." and ";" and cuts the rest into units of Length
    // characters, each followed by one blank. Length below 1 is treated as 1.
    QString Format_KongGe(QString sa, qint16 Length) const;
    // Counts the entries of a blank-separated list; trims blanks at both ends of str.
    qint32 Display_zhushu(QString &str) const;
};
