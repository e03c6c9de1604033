#pragma once

#include <QString>

// The checks a typed draw passes before it is stored.
namespace ManualEntry {

enum class Verdict {
    BadPeriod, // not yyyymmdd-nnn of a real date with nnn from 001 to 120
    BadDigits, // not exactly five digits 0 to 9
    AskFirst,  // valid, but not the period that follows the reference
    Store,     // the next expected period, or the first draw of an empty table
};

// Exactly five digits 0 to 9.
bool isDrawText(const QString &digits);
// `reference` is the last stored period, empty when no draw is stored.
Verdict check(const QString &period, const QString &digits, const QString &reference);

QString badPeriodMessage();
QString badDigitsMessage();
QString duplicateMessage(const QString &period);
// The question for a period that does not follow the last stored one.
QString warningText();

} // namespace ManualEntry
