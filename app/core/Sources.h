#pragma once

#include "support/Result.h"

#include <QString>

class Settings;

// The two lottery results sites: a base address from the settings (key DrawListSite or
// ResultsSite of info.ini) with the fixed path of each document appended.
namespace Sources {

enum class Source { DrawList, ResultsPage };

inline constexpr char16_t DrawListPath[] = u"/static/public/ssc/txt/opencode/29.txt";
inline constexpr char16_t ResultsPagePath[] = u"/haoma/cqssc/list/120.aspx";

struct Problem
{
    QString status; // short, for the status label
    QString hint;   // where to set it
};

// The document's address; fails when the base address is empty (ErrorCode::NotConfigured) or is
// not an http or https address (Invalid), its text `problem`'s two parts. Nothing is fetched then.
Result<QString> address(const Settings &settings, Source source, Problem *problem = nullptr);
// The same from a base address.
Result<QString> address(const QString &base, Source source, Problem *problem = nullptr);

} // namespace Sources
