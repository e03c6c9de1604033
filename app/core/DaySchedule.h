#pragma once

#include <QString>

class Settings;

// The game's schedule from [sys] DrawsPerDay: how many draws a day has, 1 to 999 (120 when the
// key is missing or empty). The rules that know a day's last draw (the period check, the next
// period, the catch-up) follow it once it is applied.
namespace DaySchedule {

struct Reading
{
    int drawsPerDay = 120;
    QString problem; // why the value given was not taken; empty when it was, or none was given
};

Reading fromText(const QString &text);
// Reads the setting of the installation and applies it; gives what was wrong with it.
Reading apply(const Settings &settings);

} // namespace DaySchedule
