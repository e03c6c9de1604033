#pragma once

#include "support/Result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The conditions a number file is made by, as the command line and the window's form give them:
// each text empty or absent when the condition is not asked for.
struct CodeConditionTexts
{
    std::optional<QString> sum;     // A-B or A, 0 to 18
    std::optional<QString> span;    // 0 to 9
    std::optional<QString> has;     // 胆码: digits, at least one of them in the code
    std::optional<QString> without; // 杀号: digits, none of them in the code
    std::optional<QString> odd;     // odd digits, 0 to 2
    std::optional<QString> big;     // digits 5 to 9, 0 to 2
    std::optional<QString> doubles; // yes: only 对子, no: none
    std::optional<QString> route;   // 012 路 patterns such as 1*, separated by commas
    bool group = false;             // 组选: tens digit at most the units digit
};

// Which of the two-digit codes 00 to 99 meet every condition asked for. A code xy has tens digit
// x and units digit y.
class CodeConditions
{
public:
    // Whom an error speaks to: the command line names the option (选项 --sum), the window the
    // box (和值).
    enum class Wording { CommandLine, Window };
    // Checks every text given, an empty one too; the error says what the condition takes.
    static Result<CodeConditions> parse(const CodeConditionTexts &texts,
                                        Wording wording = Wording::CommandLine);

    bool accepts(int code) const;
    // The codes that meet every condition, ascending.
    std::vector<int> codes() const;
    // Codes as the command line prints them: two digits each, one blank between.
    static QString codesText(const std::vector<int> &codes);

private:
    struct Range
    {
        int low = 0;
        int high = 0;
        bool contains(int v) const { return v >= low && v <= high; }
    };

    std::optional<Range> m_sum;
    std::optional<Range> m_span;
    std::optional<Range> m_odd;
    std::optional<Range> m_big;
    int m_has = 0; // digit bits; 0 when not asked for
    int m_without = 0;
    std::optional<bool> m_doubles;
    // Each pattern as the 012 路 of the tens and units digit, -1 for any.
    std::vector<std::pair<int, int>> m_routes;
    bool m_group = false;
};
