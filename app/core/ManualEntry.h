#pragma once

#include <QDate>
#include <QString>

class Database;

// The checks a typed draw passes before it is stored.
namespace ManualEntry {

enum class Verdict {
    BadPeriod,    // not yyyymmdd-nnn of a real date with nnn from 001 to the day's last
    BadDigits,    // not exactly five digits 0 to 9
    FuturePeriod, // dated after tomorrow
    Refused,      // stored already, older than the newest stored draw, or the store failed
    AskFirst,     // valid, but not the period that follows the reference
    Store,        // the next expected period, or the first draw of an empty table
};

// The checks that need no database. `reference` is the last stored period, empty when no draw is
// stored; `today` is the local date.
Verdict check(const QString &period, const QString &digits, const QString &reference,
              const QDate &today);

struct Decision
{
    Verdict verdict = Verdict::Refused;
    QString message; // what the user is told when the draw is refused

    bool refused() const { return verdict != Verdict::AskFirst && verdict != Verdict::Store; }
};
// Every refusal, the stored draws' included, comes before the question, so the user is never asked
// about a draw that would then be refused. Without a reference the newest stored draw is used.
Decision decide(const Database &db, const QString &period, const QString &digits,
                const QString &reference, const QDate &today);

QString badPeriodMessage();
QString badDigitsMessage();
QString futurePeriodMessage(const QString &period);
QString duplicateMessage(const QString &period);
QString olderMessage(const QString &period, const QString &newest);
// The confirmation before a stored draw is taken out.
QString removeQuestion(const QString &period);
// The question for a period that does not follow the last stored one.
QString warningText();

} // namespace ManualEntry
