#pragma once

#include "support/Result.h"

#include <QDate>
#include <QString>

class Database;

// The checks a typed draw passes before it is stored.
namespace ManualEntry {

// What happens to a draw that passes the checks.
enum class Verdict {
    AskFirst, // valid, but not the period that follows the reference
    Store,    // the next expected period, or the first draw of an empty table
};

// The checks that need no database. `reference` is the last stored period, empty when no draw is
// stored; `today` is the local date. A refusal holds what the user is told: ErrorCode::Invalid
// for a period that is not yyyymmdd-nnn of a real date with nnn from 001 to the day's last
// (badPeriodMessage) or digits that are not exactly five digits 0 to 9 (badDigitsMessage),
// ErrorCode::Future for a draw dated after tomorrow.
Result<Verdict> check(const QString &period, const QString &digits, const QString &reference,
                      const QDate &today);

// Every refusal, the stored draws' included, comes before the question, so the user is never asked
// about a draw that would then be refused: beside check's, ErrorCode::Duplicate for a period
// stored already, Older for one before the newest stored draw, Failed when the database cannot be
// read. Without a reference the newest stored draw is used.
Result<Verdict> decide(const Database &db, const QString &period, const QString &digits,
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
